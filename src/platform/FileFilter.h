// File-type filters written as description and pattern pairs ("Desc(*.a;*.b)|*.a;*.b|...||")
// turned into the name filters of Qt's file dialogs, one per pair, in the same order.
#pragma once

#include <QString>
#include <QStringList>

class FileFilter {
public:
    static QStringList toQt(const QString& pairs);
};

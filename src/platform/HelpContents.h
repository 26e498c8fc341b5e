// The table of contents of a compiled help file: its topics as a tree, read from the contents
// file's sitemap (nested lists of objects with a "Name" and a "Local" parameter).
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct HelpTopic {
    QString name;
    // The page, relative to the help file's root; empty for a heading without a page.
    QString local;
    std::vector<HelpTopic> children;
};

std::vector<HelpTopic> readHelpContents(const QByteArray& sitemap);

/*
 * Runs a modal list of names and turns the row selected on acceptance into an index into the
 * caller's list.
 */
#include "platform/NewTypeDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

int NewTypeDialog::choose(QWidget* parent, const QStringList& typeNames)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QObject::tr("New"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QObject::tr("&New"), &dialog));
    auto* list = new QListWidget(&dialog);
    list->addItems(typeNames);
    // Preselects the first name, so accepting at once gives 0; an empty list has no current row,
    // and even OK then returns -1.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

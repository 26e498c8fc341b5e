/*
 * Builds three pairs of radio buttons from a table and stores each click straight into the
 * dialog's public fields, without waiting for OK. A derived dialog calls addChoiceGroups() with
 * its own layout; that call also creates the label showSeed() writes to. The ancestor and seed
 * handlers may open a further dialog, and a cancel there is reported in a message box.
 */
#include "dialogs/GrowthChoiceDialog.h"

#include "dialogs/CInputBox.h"
#include "dialogs/DecimalText.h"
#include "model/random.h"
#include "platform/AppMessageBox.h"
#include "platform/DialogUnits.h"
#include "platform/FileDialogs.h"
#include "platform/FileFilter.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <functional>

namespace {

const QString cancelledText = QStringLiteral(" cancelled");

} // namespace

GrowthChoiceDialog::GrowthChoiceDialog(QWidget* parent) : QDialog(parent)
{
}

void GrowthChoiceDialog::addChoiceGroups(const DialogUnits& units, const ChoiceLayout& layout)
{
    struct Choice {
        const char* name;
        const char* text;
        QRect place;
        std::function<void()> clicked;
    };
    struct Group {
        const char* title;
        QRect place;
        Choice first, second;
    };
    // The table is gone when this method returns, but connect() keeps its own copy of each
    // handler, and the handlers capture nothing except this.
    const Group groups[] = {
        {"Choose Ancestor",
         layout.ancestorGroup,
         {"loadFromFile", "Load from File", layout.loadFromFile, [this] { loadFromFile(); }},
         {"defaultAncestor", "Default", layout.defaultAncestor, [this] { ancestorChoice = 1; }}},
        {"Record Movie?",
         layout.movieGroup,
         {"movieYes", "YES", layout.movieYes, [this] { recordMovie = 1; }},
         {"movieNo", "NO", layout.movieNo, [this] { recordMovie = 0; }}},
        {"Seed",
         layout.seedGroup,
         {"randomSeed", "Random Seed", layout.randomSeed,
          [this] {
              seed = randomSeedFromClock();
              showSeed();
          }},
         {"enterSeed", "Enter Seed", layout.enterSeed, [this] { enterSeed(); }}},
    };
    for (const Group& group : groups) {
        auto* frame = new QGroupBox(QString::fromLatin1(group.title), this);
        const QRect& p = group.place;
        // The layout is in dialog units; units.rect() turns it into the geometry the widget needs.
        frame->setGeometry(units.rect(p.x(), p.y(), p.width(), p.height()));
        // The buttons are children of the dialog, placed in its coordinates; the group box only
        // frames them and the button group makes them exclusive.
        auto* buttons = new QButtonGroup(this);
        for (const Choice* choice : {&group.first, &group.second}) {
            auto* button = new QRadioButton(QString::fromLatin1(choice->text), this);
            button->setObjectName(QString::fromLatin1(choice->name));
            const QRect& c = choice->place;
            button->setGeometry(units.rect(c.x(), c.y(), c.width(), c.height()));
            buttons->addButton(button);
            // clicked, unlike toggled, also fires for a button that is already checked, so a
            // second click on "Random Seed" takes a new seed and one on "Enter Seed" asks again.
            connect(button, &QRadioButton::clicked, this, choice->clicked);
        }
    }
    seedShown_ = new QLabel(this);
    seedShown_->setObjectName(QStringLiteral("seedShown"));
    const QRect& s = layout.seedShown;
    seedShown_->setGeometry(units.rect(s.x(), s.y(), s.width(), s.height()));
}

void GrowthChoiceDialog::showSeed()
{
    seedShown_->setText(QStringLiteral("Seed: %1").arg(seed));
}

void GrowthChoiceDialog::loadFromFile()
{
    // Set before the file is asked for: after a cancel the choice is 0 with ancestorPath still
    // empty, and the next click asks again.
    ancestorChoice = 0;
    // Once a path is held, clicking back from "Default" reuses it without a question.
    if (!ancestorPath.isEmpty()) {
        return;
    }
    const std::optional<QString> path =
        FileDialogs::openFile(this, FileFilter::toQt(QStringLiteral("Embryo Files(*.obj)|*.obj||")));
    if (!path) {
        AppMessageBox::show(cancelledText);
        return;
    }
    ancestorPath = *path;
}

void GrowthChoiceDialog::enterSeed()
{
    CInputBox box(this);
    if (box.exec() != QDialog::Accepted) {
        AppMessageBox::show(cancelledText);
        // The earlier seed and its label stay as they were.
        return;
    }
    // Any text yields a number: "42x" gives 42, "abc" gives 0 and "3000000000" is clamped to
    // 2147483647.
    seed = DecimalText::toInt32(box.seedText);
    showSeed();
}

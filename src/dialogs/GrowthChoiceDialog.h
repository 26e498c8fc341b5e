// The choices the random and the manual growth dialogs share: the ancestor ("Load from File" or
// "Default"), whether to record a movie, and the seed ("Random Seed" or "Enter Seed"). Each is a
// group of two radio buttons, none checked at first; a negative value means not chosen.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include <cstdint>

class DialogUnits;
class QLabel;

class GrowthChoiceDialog : public QDialog {
    Q_OBJECT
public:
    int32_t seed = -1000;
    QString ancestorPath;
    int32_t recordMovie = -2;    // 1 "YES", 0 "NO"
    int32_t ancestorChoice = -2; // 1 "Default", 0 "Load from File"

protected:
    // Where the three groups stand, in dialog units.
    struct ChoiceLayout {
        QRect ancestorGroup, loadFromFile, defaultAncestor;
        QRect movieGroup, movieYes, movieNo;
        QRect seedGroup, randomSeed, enterSeed;
        // Below the seed group: the seed chosen, shown before OK.
        QRect seedShown;
    };

    explicit GrowthChoiceDialog(QWidget* parent);
    void addChoiceGroups(const DialogUnits& units, const ChoiceLayout& layout);

private:
    // Asks for the ancestor file only while no path is held.
    void loadFromFile();
    void enterSeed();
    void showSeed();

    QLabel* seedShown_ = nullptr;
};

/*
 * Builds a fixed-size form from a table of six vertical sliders, to which the base class adds its
 * choice groups. Each slider writes its value into its own field of cycles as soon as it changes
 * and shows it in a read-only box, so no step at OK gathers the counts. Key presses on the sliders
 * reach eventFilter first, which takes over Left and Right and leaves the rest to the base class.
 */
#include "dialogs/growthPaDlg.h"

#include "platform/DialogUnits.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolTip>

growthPaDlg::growthPaDlg(QWidget* parent) : GrowthChoiceDialog(parent)
{
    setWindowTitle(QStringLiteral("Embryo Grow Parameters (Random)"));
    const DialogUnits units(*this);
    setFixedSize(units.size(331, 380));

    // One row of the table, with positions in dialog units. name becomes the slider's object name
    // and, with "Box" added, the box's: thresholdCycles and thresholdCyclesBox.
    struct Phase {
        const char* name;
        const char* label;
        QPoint labelAt;
        QRect slider;
        QRect box;
        int maximum;
        int32_t* count;
    };
    const Phase phases[] = {
        {"thresholdCycles",
         "Threshold Growth Cycles",
         {19, 15},
         {39, 25, 33, 82},
         {43, 112, 27, 13},
         500,
         &cycles.thresholdCycles},
        {"interactionCycles",
         "Interaction Growth Cycles",
         {101, 15},
         {130, 25, 32, 81},
         {133, 112, 27, 13},
         100,
         &cycles.interactionCycles},
        {"hydroPcdCycles",
         "Hydro PCD Cycles",
         {24, 130},
         {39, 144, 32, 81},
         {41, 230, 27, 13},
         100,
         &cycles.hydroPcdCycles},
        {"hydroInteractionPcdCycles",
         "Hydro Interaction PCD Cycles",
         {93, 129},
         {131, 145, 32, 82},
         {133, 230, 27, 13},
         100,
         &cycles.hydroInteractionPcdCycles},
        {"shrinkagePcdCycles",
         "Shrinkage PCD Cycles",
         {18, 246},
         {40, 257, 31, 83},
         {43, 342, 27, 13},
         100,
         &cycles.shrinkagePcdCycles},
        {"shrinkageInteractionPcdCycles",
         "Shrinkage  Interaction PCD Cycles",
         {93, 247},
         {129, 258, 32, 82},
         {131, 342, 27, 13},
         100,
         &cycles.shrinkageInteractionPcdCycles},
    };
    for (const Phase& phase : phases) {
        auto* label = new QLabel(QString::fromLatin1(phase.label), this);
        // Only the corner comes from the table; adjustSize then fits the label to its text.
        label->move(units.rect(phase.labelAt.x(), phase.labelAt.y(), 0, 0).topLeft());
        label->adjustSize();

        auto* slider = new QSlider(Qt::Vertical, this);
        slider->setObjectName(QString::fromLatin1(phase.name));
        const QRect& s = phase.slider;
        slider->setGeometry(units.rect(s.x(), s.y(), s.width(), s.height()));
        // A new slider stands at 0, matching the box's first text. valueChanged fires only on a
        // change, so cycles keeps its initial values until a slider moves.
        slider->setRange(0, phase.maximum);
        // Minimum at the top: dragging down, Down and Page Down raise the value.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
        slider->installEventFilter(this);
        // Five page steps cross the range: 100 each for a maximum of 500, 20 each for 100.
        slider->setPageStep(phase.maximum / 5);
        // Ticks at the two ends only.
        slider->setTickPosition(QSlider::TicksLeft);
        slider->setTickInterval(phase.maximum);

        auto* box = new QLineEdit(QStringLiteral("0"), this);
        box->setObjectName(QString::fromLatin1(phase.name) + QStringLiteral("Box"));
        const QRect& b = phase.box;
        box->setGeometry(units.rect(b.x(), b.y(), b.width(), b.height()));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);

        // Copied out of the row because the lambda outlives the table, which ends with the
        // constructor. The pointer leads into cycles, a member that lives as long as the dialog.
        int32_t* count = phase.count;
        connect(slider, &QSlider::valueChanged, this, [count, box](int value) {
            *count = value;
            box->setText(QString::number(value));
        });
        // sliderMoved comes only while the handle is dragged, so keys change the value without a
        // tooltip.
        connect(slider, &QSlider::sliderMoved, slider,
                [slider](int value) { QToolTip::showText(QCursor::pos(), QString::number(value), slider); });
    }

    addChoiceGroups(units, {{190, 16, 115, 61},
                            {219, 33, 61, 10},
                            {219, 57, 39, 10},
                            {190, 88, 116, 53},
                            {223, 106, 28, 10},
                            {223, 122, 26, 10},
                            {190, 155, 115, 51},
                            {225, 167, 60, 10},
                            {225, 186, 51, 10},
                            {195, 211, 110, 10}});

    auto* note = new QLabel(QStringLiteral("*PCD = Programmed Cell Death"), this);
    note->setGeometry(units.rect(195, 284, 115, 40));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.rect(85, 358, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &growthPaDlg::accept);
}

bool growthPaDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The inverted controls that make Down raise the value would also make Left raise it.
    auto* slider = qobject_cast<QSlider*>(watched);
    if (slider && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // These actions ignore the inverted controls and stop at the ends of the range. The
            // slider still emits valueChanged, so cycles and the box follow.
            slider->triggerAction(key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                      : QAbstractSlider::SliderSingleStepAdd);
            // Marks the key as handled; otherwise the slider would act on it as well and step the
            // other way.
            return true;
        }
    }
    return GrowthChoiceDialog::eventFilter(watched, event);
}

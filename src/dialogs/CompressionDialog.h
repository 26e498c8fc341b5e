// The choice of how a movie is compressed: one of the movie writer's codecs and, for the lossy
// ones, a quality. OK takes the choice; Cancel, Esc and the close box make the writer's open fail
// with status 1 and no movie.
#pragma once

#include "render/CompressionOptions.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QSlider;

class CompressionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompressionDialog(QWidget* parent = nullptr);

    void setOptions(const CompressionOptions& options);
    CompressionOptions options() const;

    // What the movie writer asks when it opens a movie without reusing its options: one modal
    // dialog per question, showing the options it is given.
    class Chooser : public CompressionChooser {
    public:
        explicit Chooser(QWidget* parent = nullptr) : parent_(parent) {}
        bool chooseCompression(CompressionOptions& options) override;

    private:
        QWidget* parent_;
    };

private:
    // The quality means something only to the lossy codecs.
    void showQuality();

    QComboBox* codecBox_;
    QSlider* qualitySlider_;
    QLabel* qualityText_;
};

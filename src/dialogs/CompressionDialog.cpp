/*
 * Offers a table of codecs in a combo box beside a quality slider, and translates between these
 * widgets and CompressionOptions. A change in either widget runs showQuality(), which enables the
 * slider according to the table and rewrites the caption. The nested Chooser wraps this in one
 * modal question: it loads the options, runs the dialog and copies the result back on OK.
 */
#include "dialogs/CompressionDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

namespace {

struct CodecEntry {
    MovieCodec codec;
    const char* text;
    bool lossy;
};
// The combo box is filled in this order, and showQuality() uses the box's index to look up an
// entry here, so the box must not be sorted or filled from elsewhere.
const CodecEntry codecEntries[] = {
    {MovieCodec::raw, "Uncompressed frames", false}, {MovieCodec::mjpeg, "Motion JPEG", true},
    {MovieCodec::mpeg4, "MPEG-4 (XVID)", true},      {MovieCodec::ffv1, "FFV1 (lossless)", false},
    {MovieCodec::h264, "H.264 (x264)", true},
};

} // namespace

CompressionDialog::CompressionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Video Compression"));
    codecBox_ = new QComboBox(this);
    codecBox_->setObjectName(QStringLiteral("codec"));
    for (const CodecEntry& entry : codecEntries) {
        // The codec's number travels as item data, so setOptions() and options() do not depend on
        // an entry's position.
        codecBox_->addItem(QString::fromLatin1(entry.text), static_cast<int>(entry.codec));
    }
    qualitySlider_ = new QSlider(Qt::Horizontal, this);
    qualitySlider_->setObjectName(QStringLiteral("quality"));
    // 0 leaves the quality to the codec.
    qualitySlider_->setRange(0, 100);
    qualitySlider_->setMinimumWidth(qualitySlider_->fontMetrics().averageCharWidth() * 30);
    qualityText_ = new QLabel(this);
    // Reserves room for this caption, so that the layout, fixed to its size hint, does not change
    // width when the slider leaves 0.
    qualityText_->setMinimumWidth(qualityText_->fontMetrics().horizontalAdvance(QStringLiteral("codec default")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Compressor:"), this), 0, 0);
    grid->addWidget(codecBox_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Compression Quality:"), this), 1, 0);
    grid->addWidget(qualitySlider_, 1, 1);
    grid->addWidget(qualityText_, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the box is filled: adding the first item already changes the index, and
    // showQuality() needs the slider and the label to exist.
    connect(codecBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, &CompressionDialog::showQuality);
    connect(qualitySlider_, &QSlider::valueChanged, this, &CompressionDialog::showQuality);
    connect(buttons, &QDialogButtonBox::accepted, this, &CompressionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CompressionDialog::reject);
    // Sets the first state by hand, since no signal has reached showQuality() yet.
    showQuality();
}

void CompressionDialog::setOptions(const CompressionOptions& options)
{
    codecBox_->setCurrentIndex(codecBox_->findData(static_cast<int>(options.codec)));
    // The slider clamps to its range, so a quality of 120 is shown and returned as 100.
    qualitySlider_->setValue(options.quality);
}

CompressionOptions CompressionDialog::options() const
{
    CompressionOptions options;
    options.codec = static_cast<MovieCodec>(codecBox_->currentData().toInt());
    // Taken even when the codec is lossless and the slider disabled.
    options.quality = qualitySlider_->value();
    return options;
}

void CompressionDialog::showQuality()
{
    const bool lossy = codecEntries[codecBox_->currentIndex()].lossy;
    qualitySlider_->setEnabled(lossy);
    qualityText_->setEnabled(lossy);
    const int quality = qualitySlider_->value();
    qualityText_->setText(quality == 0 ? QStringLiteral("codec default") : QString::number(quality));
}

bool CompressionDialog::Chooser::chooseCompression(CompressionOptions& options)
{
    CompressionDialog dialog(parent_);
    // The writer asks with cleared options. Motion JPEG is offered in their place: it plays in
    // every player, and uncompressed frames of a default growth fill gigabytes.
    CompressionOptions offered = options;
    // Both fields must be at their cleared values; a quality of 50 with the same codec is offered
    // unchanged.
    if (offered.codec == CompressionOptions{}.codec && offered.quality == 0) {
        offered.codec = MovieCodec::mjpeg;
    }
    dialog.setOptions(offered);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The caller's options are written here alone, so a cancel leaves them as they came.
    options = dialog.options();
    return true;
}

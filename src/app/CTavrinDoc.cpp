#include "app/CTavrinDoc.h"

#include "model/EmbryoFileError.h"
#include "model/embryos.h"
#include "platform/AppMessageBox.h"

#include <Inventor/nodes/SoSeparator.h>

#include <QFile>

#include <memory>
#include <new>

CTavrinDoc::CTavrinDoc() = default;

CTavrinDoc::~CTavrinDoc()
{
    // The setting nodes are released by `nodes`; each field holds its own reference.
    if (root_) {
        root_->unref();
    }
}

bool CTavrinDoc::rootHasChildren() const
{
    return root_ && root_->getNumChildren() > 0;
}

void CTavrinDoc::replaceRoot()
{
    if (root_) {
        root_->unref();
    }
    root_ = new SoSeparator;
    root_->ref();
}

bool CTavrinDoc::onNewDocument()
{
    replaceRoot();
    noTextureCoordinateNode = 1;
    isScene = 0;
    growth.growthReady = 0;
    return true;
}

bool CTavrinDoc::onOpenDocument(const QString& path)
{
    const auto reader = std::make_unique<embryos>();
    replaceRoot();
    setUpViewingScene(*root_, nodes);
    noTextureCoordinateNode = 1;
    isScene = 0;
    growth.growthReady = 0;

    if (!path.endsWith(QLatin1String("obj"))) {
        AppMessageBox::show(QStringLiteral("wrong file type"));
        return false;
    }
    try {
        reader->readForDisplay(QFile::encodeName(path).toStdString());
        reader->buildShapeNode(0);
        root_->addChild(reader->shapeRoot);
    } catch (const EmbryoFileError& error) {
        AppMessageBox::show(error.kind() == EmbryoFileError::Kind::NotFound
                                ? QStringLiteral("file path has been changed, check")
                                : QStringLiteral("invalid file selected"));
        return false;
    } catch (const std::bad_alloc&) {
        AppMessageBox::show(QStringLiteral("memory allocation problem when reading files"));
    } catch (const std::exception& error) {
        AppMessageBox::show(QString::fromStdString(error.what()));
    }
    return true;
}

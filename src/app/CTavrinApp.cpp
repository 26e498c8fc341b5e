#include "app/CTavrinApp.h"

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CTavrinDoc.h"
#include "app/CTavrinView.h"
#include "platform/DocumentTemplate.h"
#include "platform/ExaminerViewer.h"
#include "platform/FileDialogs.h"
#include "platform/FileFilter.h"
#include "platform/NewTypeDialog.h"
#include "platform/RecentFiles.h"
#include "platform/View.h"
#include "platform/ViewPrinter.h"

#include <QFileInfo>

namespace {

CTavrinApp* theApp = nullptr;

} // namespace

CTavrinApp::CTavrinApp()
{
    theApp = this;
}

CTavrinApp::~CTavrinApp()
{
    theApp = nullptr;
}

CTavrinApp* CTavrinApp::instance()
{
    return theApp;
}

bool CTavrinApp::InitInstance()
{
    recentFiles_ = std::make_unique<RecentFiles>();
    printer_ = std::make_unique<ViewPrinter>();
    templates_.push_back(std::make_unique<DocumentTemplate>(
        129, QStringLiteral("\nTavrin\nTavrin\nEmbryo Files(*.obj)\n.obj\nTavrin.Document\nEmbryo Document"), 129,
        [] { return new CTavrinDoc; },
        [](Document* document, QWidget* parent) {
            return new CTavrinView(static_cast<CTavrinDoc*>(document), parent);
        }));

    mainFrame_ = std::make_unique<CMainFrame>();
    ExaminerViewer::initLibrary(mainFrame_.get());
    mainFrame_->show();
    mainFrame_->activateWindow();
    return true;
}

void CTavrinApp::showDocument(DocumentTemplate& documentTemplate, Document* document)
{
    mainFrame_->addChildFrame(documentTemplate.createView(document, nullptr));
}

Document* CTavrinApp::OpenDocumentFile(const QString& path)
{
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    for (QObject* child : mainFrame_->findChildren<View*>()) {
        Document* open = static_cast<View*>(child)->document();
        if (open->pathName() == fullPath) {
            mainFrame_->activateDocument(open);
            return open;
        }
    }
    DocumentTemplate* chosen = templates_.front().get();
    for (const auto& candidate : templates_) {
        if (candidate->matchesExtension(path)) {
            chosen = candidate.get();
            break;
        }
    }
    Document* document = chosen->createDocument();
    if (!document->onOpenDocument(fullPath)) {
        delete document;
        mainFrame_->updateCommandUI();
        return nullptr;
    }
    document->setPathName(fullPath);
    recentFiles_->add(fullPath);
    showDocument(*chosen, document);
    return document;
}

Document* CTavrinApp::newDocument(DocumentTemplate& documentTemplate)
{
    Document* document = documentTemplate.createDocument();
    if (!document->onNewDocument()) {
        delete document;
        return nullptr;
    }
    document->setTitle(documentTemplate.nextUntitledTitle());
    showDocument(documentTemplate, document);
    return document;
}

void CTavrinApp::OnFileNew()
{
    int chosen = 0;
    if (templates_.size() > 1) {
        QStringList names;
        for (const auto& candidate : templates_) {
            names << candidate->field(DocumentTemplate::regFileTypeName);
        }
        chosen = NewTypeDialog::choose(mainFrame_.get(), names);
    }
    if (chosen >= 0) {
        newDocument(*templates_[chosen]);
    }
}

void CTavrinApp::OnFileOpen()
{
    QString filter;
    for (const auto& candidate : templates_) {
        filter += candidate->windowsFilter();
    }
    filter += QStringLiteral("All Files (*.*)|*|");
    const std::optional<QString> path = FileDialogs::openFile(mainFrame_.get(), FileFilter::toQt(filter));
    if (path) {
        OpenDocumentFile(*path);
    }
}

void CTavrinApp::OnOpenRecentFile(int index)
{
    const QStringList& entries = recentFiles_->entries();
    if (index < 0 || index >= entries.size()) {
        return;
    }
    const QString path = entries[index];
    // An entry that no longer opens leaves the list.
    if (!OpenDocumentFile(path)) {
        recentFiles_->remove(path);
    }
}

void CTavrinApp::OnAppAbout()
{
    CAboutDlg about(mainFrame_.get());
    about.exec();
}

void CTavrinApp::OnVezeRuviStart()
{
    newEmbryoDocument(2);
}

void CTavrinApp::OnCreateScene()
{
    newEmbryoDocument(1);
}

void CTavrinApp::newEmbryoDocument(int mode)
{
    newDocumentMode = mode;
    for (const auto& candidate : templates_) {
        if (candidate->field(DocumentTemplate::docName) == QLatin1String("Tavrin")) {
            newDocument(*candidate);
            return;
        }
    }
}

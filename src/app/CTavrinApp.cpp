/*
 * Starts the application and opens its documents. InitInstance sets up the recent files, the
 * printer and the templates before the main frame, whose constructor already reads the recent
 * files through instance(). A document comes from OpenDocumentFile or newDocument: a template
 * creates it, it loads or initialises itself, and only on success does it get a view in a child
 * frame. The handlers for New, Open, recent files and the two embryo commands lead to one of these
 * two methods.
 */
#include "app/CTavrinApp.h"

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CTavrinDoc.h"
#include "app/CTavrinView.h"
#include "app/quicTimeViewe.h"
#include "app/quickTimeDoc.h"
#include "platform/AppMessageBox.h"
#include "platform/DocumentTemplate.h"
#include "platform/ExaminerViewer.h"
#include "platform/FileDialogs.h"
#include "platform/FileFilter.h"
#include "platform/HelpWindow.h"
#include "platform/NewTypeDialog.h"
#include "platform/RecentFiles.h"
#include "platform/View.h"
#include "platform/ViewPrinter.h"
#include "runs/OutputFolders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>

namespace {

// Set by the constructor and cleared by the destructor, so instance() returns null outside the
// object's lifetime.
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
    // The main window, the document frames and the dialogs show the application's icon.
    Q_INIT_RESOURCE(kelmora);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelmora.svg")));
    recentFiles_ = std::make_unique<RecentFiles>();
    printer_ = std::make_unique<ViewPrinter>();
    // The embryo template has to stay first: OpenDocumentFile falls back on the front template,
    // and newEmbryoDocument takes the first one with a matching name.
    templates_.push_back(std::make_unique<DocumentTemplate>(
        129, QStringLiteral("\nTavrin\nTavrin\nEmbryo Files(*.obj)\n.obj\nTavrin.Document\nEmbryo Document"), 129,
        [] { return new CTavrinDoc; },
        [](Document* document, QWidget* parent) {
            return new CTavrinView(static_cast<CTavrinDoc*>(document), parent);
        }));
    // The movie templates: .mp4 with menu 130, .mp3 and .mov with the no-document menu, and the
    // movies Kelmora records itself, .avi, with menu 130.
    const struct {
        int resourceId;
        const char* resourceString;
        int menuId;
    } movieTemplates[] = {
        {130, "\nTavrin\nTavrin\nQuick Time Files(*.mp4)\n.mp4\nTavrin.Document\nQuickTime Document", 130},
        {131, "\nTavrin\nTavrin\nQuick Time Files(*.mp3)\n.mp3\nTavrin.Document\nQuickTime Document", 0},
        {132, "\nTavrin\nTavrin\nQuick Time Files(*.mov)\n.mov\nTavrin.Document\nQuickTime Document", 0},
        {133, "\nTavrin\nTavrin\nMovie Files(*.avi)\n.avi\nTavrin.Document\nMovie Document", 130},
    };
    for (const auto& movie : movieTemplates) {
        templates_.push_back(std::make_unique<DocumentTemplate>(
            movie.resourceId, QString::fromLatin1(movie.resourceString), movie.menuId, [] { return new quickTimeDoc; },
            [](Document* document, QWidget* parent) {
                return new quicTimeViewe(static_cast<quickTimeDoc*>(document), parent);
            }));
    }
    // The file dialogs open in the embryos folder until the user picks another.
    FileDialogs::setStartFolder(QString::fromStdString(prepareOutputFolders(programFolder()).embryos));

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

// Returns the document for the path, activating its window if it is already open, or null if it
// cannot be opened.
Document* CTavrinApp::OpenDocumentFile(const QString& path)
{
    // Open documents are compared by absolute path, so a relative and a full path to the same file
    // find the same document.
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
    // A failed document has no view or frame yet, so deleting it here is all the tidying needed.
    if (!document->onOpenDocument(fullPath)) {
        delete document;
        mainFrame_->updateCommandUI();
        return nullptr;
    }
    document->setPathName(fullPath);
    // Added before the frame is shown, because addChildFrame updates the menus and so picks up the
    // new entry.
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
    // The title is set before the frame exists, so the window's first caption already shows it.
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
        // The names are in the order of templates_, so the answer serves directly as an index; a
        // negative one creates nothing.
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
        filter += candidate->filterEntry();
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
    // A copy, because OpenDocumentFile can change the list that entries refers to, and the path is
    // still needed for the removal.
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

void CTavrinApp::OnHelpContents()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/vuvodHlp.chm");
    // The help window is created on first use and reused afterwards. It comes to the front only if
    // the file could be shown; otherwise the reason goes into a message.
    if (!helpWindow_) {
        helpWindow_ = new HelpWindow(mainFrame_.get());
    }
    QString reason;
    if (!helpWindow_->showFile(path, &reason)) {
        AppMessageBox::show(QStringLiteral("The help file %1 cannot be shown: %2.").arg(path, reason));
        return;
    }
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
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
    // The mode must be set first, since newDocument creates and initialises the document before it
    // returns.
    newDocumentMode = mode;
    for (const auto& candidate : templates_) {
        // The movie templates carry the same name, so it is their place behind the embryo template
        // that keeps them from being chosen.
        if (candidate->field(DocumentTemplate::docName) == QLatin1String("Tavrin")) {
            newDocument(*candidate);
            return;
        }
    }
}

// The application object: start-up, the document templates, opening and creating documents,
// the recent-file list, the shared printer set-up and the commands it handles itself.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

class CMainFrame;
class Document;
class DocumentTemplate;
class HelpWindow;
class RecentFiles;
class ViewPrinter;

class CTavrinApp : public QObject {
    Q_OBJECT
public:
    CTavrinApp();
    ~CTavrinApp() override;

    // The one application object.
    static CTavrinApp* instance();

    // Creates the templates and the main frame and shows it; false ends start-up.
    bool InitInstance();

    CMainFrame* mainFrame() const { return mainFrame_.get(); }
    RecentFiles& recentFiles() { return *recentFiles_; }
    ViewPrinter& printer() { return *printer_; }
    const std::vector<std::unique_ptr<DocumentTemplate>>& templates() const { return templates_; }

    // Opens the file with the template of its extension (the first template when none
    // matches) and shows it; a file already open is only activated. Null when the document
    // refused the file.
    Document* OpenDocumentFile(const QString& path);
    // A new document of the template, shown; null when its creation failed.
    Document* newDocument(DocumentTemplate& documentTemplate);

    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(int index);
    void OnAppAbout();
    // The help file vuvodHlp.chm of the program's folder in the help window, at its default
    // topic; a file that cannot be read is said in a message.
    void OnHelpContents();
    // A new embryo document with the growth base scene.
    void OnVezeRuviStart();
    // A new embryo document with a composed scene.
    void OnCreateScene();

    // What the next new embryo document is built as: 0 an empty scene root, 1 a composed scene
    // (Create Scene), 2 the growth base scene (VezeRuvi Start).
    int newDocumentMode = 0;
    // Documents whose growth is running: they all draw from the one random generator.
    int runningGrowths = 0;
    // The user has been told that outputs go to the user's data folder.
    bool outputRedirectionShown = false;

private:
    // Sets newDocumentMode and opens a new document of the embryo template.
    void newEmbryoDocument(int mode);
    void showDocument(DocumentTemplate& documentTemplate, Document* document);

    std::unique_ptr<RecentFiles> recentFiles_;
    std::unique_ptr<ViewPrinter> printer_;
    std::vector<std::unique_ptr<DocumentTemplate>> templates_;
    std::unique_ptr<CMainFrame> mainFrame_;
    // Owned by the main frame, made when first asked for.
    HelpWindow* helpWindow_ = nullptr;
};

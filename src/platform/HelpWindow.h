// The help viewer: a window of its own, owned by the main window, showing the pages of a compiled
// help file with its table of contents beside them, links followed, back, forward and home.
#pragma once

#include <QMainWindow>

#include <memory>

class ChmFile;
class QAction;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
struct HelpTopic;

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* owner);
    ~HelpWindow() override;

    // Opens the file and shows its default topic. False, with the reason in *error, when it
    // cannot be read; the window then keeps what it showed.
    bool showFile(const QString& path, QString* error);
    void showDefaultTopic();

    // The page shown, as its path inside the help file ("/index.html").
    QString currentTopic() const;
    QTextBrowser* browser() const;
    QTreeWidget* contents() const { return contents_; }

private:
    class Browser;

    void fillContents(const std::vector<HelpTopic>& topics, QTreeWidgetItem* parent);
    void topicChosen(QTreeWidgetItem* item);
    void sourceChanged(const QUrl& source);

    std::unique_ptr<ChmFile> file_;
    Browser* browser_;
    QTreeWidget* contents_;
    QAction* back_;
    QAction* forward_;
};

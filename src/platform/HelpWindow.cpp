/*
 * Shows a compiled help file in a text browser beside a tree of its contents. showFile() opens the
 * file, lends it to the browser, fills the tree and brings up the default topic. Pages, style
 * sheets and pictures then load through Browser::loadResource(), which turns help addresses into
 * reads from the file. Tree entries, links into the file and the toolbar all navigate by changing
 * the browser's source, and sourceChanged() moves the tree's selection to match.
 */
#include "platform/HelpWindow.h"

#include "platform/ChmFile.h"
#include "platform/HelpContents.h"

#include <QAction>
#include <QDesktopServices>
#include <QHeaderView>
#include <QImage>
#include <QKeySequence>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// The page the browser shows for a link to a topic that the file does not hold.
const char* const missingTopicPage =
    "<html><body><h2>Topic not found</h2><p>This page is not in the help file.</p></body></html>";

// Pages are addressed as "help:/page.html", so relative links and pictures resolve against the
// page that names them, as they do inside the help file.
const QString helpScheme = QStringLiteral("help");

// Makes a reference from the help file absolute: "html/a.html#top" becomes
// "help:/html/a.html#top". A reference with a scheme of its own keeps it.
QUrl topicUrl(const QString& reference)
{
    return QUrl(helpScheme + QStringLiteral(":/")).resolved(QUrl(reference));
}

// The slot in column 0 of a tree item that holds its topic's address.
constexpr int topicRole = Qt::UserRole;

} // namespace

// A text browser whose pages, style sheets and pictures come from the help file.
class HelpWindow::Browser : public QTextBrowser {
public:
    explicit Browser(QWidget* parent) : QTextBrowser(parent) {}

    void setFile(const ChmFile* file) { file_ = file; }

    QVariant loadResource(int type, const QUrl& url) override
    {
        // Before a file is set, and for addresses outside the help file, the result is empty;
        // QTextBrowser's own loader is not asked.
        if (!file_ || url.scheme() != helpScheme) {
            return QVariant();
        }
        // path() leaves out the anchor, so "help:/a.html#b" reads "/a.html" and the browser itself
        // scrolls to the anchor.
        const std::optional<QByteArray> data = file_->read(url.path());
        if (type == QTextDocument::ImageResource) {
            return data ? QVariant(QImage::fromData(*data)) : QVariant();
        }
        if (!data) {
            // Only a missing page gets the notice. A missing style sheet must stay empty, since
            // the notice's HTML would be read as style rules.
            return type == QTextDocument::HtmlResource ? QVariant(QString::fromLatin1(missingTopicPage)) : QVariant();
        }
        return QString::fromUtf8(*data);
    }

private:
    // Borrowed from the window's file_, so it must be pointed at the new file before the old one
    // is destroyed.
    const ChmFile* file_ = nullptr;
};

HelpWindow::HelpWindow(QWidget* owner)
    : QMainWindow(owner), browser_(new Browser(this)), contents_(new QTreeWidget(this))
{
    setWindowFlag(Qt::Window);
    setWindowTitle(tr("Kelmora Help"));
    setObjectName(QStringLiteral("helpWindow"));

    contents_->setObjectName(QStringLiteral("helpContents"));
    contents_->setHeaderHidden(true);
    contents_->header()->setStretchLastSection(true);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // Links into the help file are followed here; any other opens outside.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // The browser resolves relative links against the current page before it sends the signal,
        // so links within the help file arrive with its scheme.
        if (url.scheme() == helpScheme) {
            browser_->setSource(url);
        } else {
            QDesktopServices::openUrl(url);
        }
    });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    // Only the browser has a stretch factor, so it takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 580});
    setCentralWidget(splitter);

    QToolBar* bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("helpNavigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("&Back"), browser_, &QTextBrowser::backward);
    back_->setShortcut(QKeySequence::Back);
    forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("&Forward"), browser_,
                              &QTextBrowser::forward);
    forward_->setShortcut(QKeySequence::Forward);
    QAction* home =
        bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("&Home"), this, &HelpWindow::showDefaultTopic);
    home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    // The browser reports availability only when its history changes, so both actions have to
    // start out disabled.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::sourceChanged);
    // The keyboard reaches topicChosen() through itemActivated, a single mouse click through
    // itemClicked.
    connect(contents_, &QTreeWidget::itemActivated, this, &HelpWindow::topicChosen);
    connect(contents_, &QTreeWidget::itemClicked, this, &HelpWindow::topicChosen);

    resize(820, 600);
}

HelpWindow::~HelpWindow() = default;

QTextBrowser* HelpWindow::browser() const
{
    // Browser is defined in this source file, so the conversion to its base class has to be
    // compiled here.
    return browser_;
}

bool HelpWindow::showFile(const QString& path, QString* error)
{
    // Opened into a local first: on failure the file shown before, its contents and its page all
    // stay as they were.
    std::unique_ptr<ChmFile> file = ChmFile::open(path, error);
    if (!file) {
        return false;
    }
    // The browser gets the new file before the assignment below destroys the old one; the other
    // way round it would briefly hold a dangling pointer.
    browser_->setFile(file.get());
    file_ = std::move(file);
    if (!file_->title().isEmpty()) {
        setWindowTitle(file_->title());
    }
    contents_->clear();
    // Without a readable contents file the tree stays empty and is hidden below, leaving the whole
    // width to the page.
    if (const std::optional<QByteArray> sitemap = file_->read(file_->contentsFile())) {
        fillContents(readHelpContents(*sitemap), nullptr);
    }
    contents_->expandToDepth(0);
    contents_->setVisible(contents_->topLevelItemCount() > 0);
    browser_->clearHistory();
    // The page shown may come from the file replaced.
    if (currentTopic() == file_->defaultTopic()) {
        // setSource() does not load a page again when its address is already the current one, so
        // the new file's version needs a reload.
        browser_->reload();
    } else {
        showDefaultTopic();
    }
    return true;
}

void HelpWindow::showDefaultTopic()
{
    // The Home action can be used before any file was opened, and then does nothing.
    if (file_) {
        browser_->setSource(topicUrl(file_->defaultTopic()));
    }
}

QString HelpWindow::currentTopic() const
{
    // Empty before the first page is shown. The path carries no anchor, so all places on one page
    // give the same topic.
    return browser_->source().scheme() == helpScheme ? browser_->source().path() : QString();
}

void HelpWindow::fillContents(const std::vector<HelpTopic>& topics, QTreeWidgetItem* parent)
{
    for (const HelpTopic& topic : topics) {
        // A null parent marks the top level. Either constructor attaches the item to the tree,
        // which then owns it.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(contents_);
        item->setText(0, topic.name);
        if (!topic.local.isEmpty()) {
            // A heading without a page stores no address; topicChosen() reads that back as an
            // invalid URL and leaves the page alone.
            item->setData(0, topicRole, topicUrl(topic.local));
        }
        fillContents(topic.children, item);
    }
}

void HelpWindow::topicChosen(QTreeWidgetItem* item)
{
    const QUrl topic = item->data(0, topicRole).toUrl();
    if (topic.isValid() && topic.path() != currentTopic()) {
        browser_->setSource(topic);
    }
}

void HelpWindow::sourceChanged(const QUrl& source)
{
    // The contents follow the page shown, however it was reached: the entry of the very place
    // (page and anchor) when there is one, else the first entry of the page.
    QTreeWidgetItem* pageEntry = nullptr;
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        const QUrl topic = (*it)->data(0, topicRole).toUrl();
        // For "help:/a.html#b", an entry for "a.html" is only remembered below, while a later one
        // for "a.html#b" matches here and wins.
        if (topic == source) {
            contents_->setCurrentItem(*it);
            return;
        }
        if (!pageEntry && topic.path() == source.path()) {
            pageEntry = *it;
        }
    }
    // Null when no entry names the page, which clears the current item. Setting it from code sends
    // neither itemClicked nor itemActivated, so this does not navigate again.
    contents_->setCurrentItem(pageEntry);
}

/*
 * Turns the sitemap into a topic tree in one pass over its tags, without a full HTML parser. A
 * stack holds the open lists: an opening ul pushes the list to fill next and a closing one pops
 * it. The param tags of a sitemap object fill one entry, which is appended to the innermost list
 * when the object closes. Tags of other names and the text between tags are ignored.
 */
#include "platform/HelpContents.h"

#include <QRegularExpression>

namespace {

QString decodeReferences(QString value)
{
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand comes last so that nothing is decoded twice: "&amp;lt;" becomes "&lt;" and not
    // "<".
    return value.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString attribute(const QString& attributes, const QString& name)
{
    static const QRegularExpression pair(
        QStringLiteral("([A-Za-z_:-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    for (auto match = pair.globalMatch(attributes); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        // Only one of the three value groups (double-quoted, single-quoted, bare) takes part in a
        // match; the others are empty, so joining them gives the value.
        if (m.captured(1).compare(name, Qt::CaseInsensitive) == 0) {
            // Values may carry character references ("&amp;").
            return decodeReferences(m.captured(2) + m.captured(3) + m.captured(4));
        }
    }
    return QString();
}

} // namespace

std::vector<HelpTopic> readHelpContents(const QByteArray& sitemap)
{
    std::vector<HelpTopic> topics;
    // The lists being filled, innermost last; a nested list holds the children of the topic
    // before it.
    std::vector<std::vector<HelpTopic>*> lists;
    HelpTopic entry;
    bool inEntry = false;

    static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*([A-Za-z]+)([^>]*)>"));
    const QString text = QString::fromUtf8(sitemap);
    for (auto match = tag.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        const QString attributes = m.captured(3);
        if (name == QLatin1String("ul")) {
            if (closing) {
                // A closing ul without an opening one is ignored.
                if (!lists.empty()) {
                    lists.pop_back();
                }
            } else if (lists.empty()) {
                lists.push_back(&topics);
            } else {
                std::vector<HelpTopic>* current = lists.back();
                // A list opened before its parent has any topic adds to the parent list itself.
                // The pointers on the stack stay valid because entries are appended only to the
                // innermost list, so no outer vector grows while a list inside it is open.
                lists.push_back(current->empty() ? current : &current->back().children);
            }
        } else if (name == QLatin1String("object")) {
            if (!closing) {
                // Objects of any other type are skipped together with their parameters.
                inEntry = attribute(attributes, QStringLiteral("type"))
                              .compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
                entry = HelpTopic();
            } else if (inEntry) {
                inEntry = false;
                (lists.empty() ? topics : *lists.back()).push_back(entry);
            }
        } else if (name == QLatin1String("param") && inEntry) {
            const QString parameter = attribute(attributes, QStringLiteral("name"));
            if (parameter.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
                entry.name = attribute(attributes, QStringLiteral("value"));
            } else if (parameter.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0) {
                entry.local = attribute(attributes, QStringLiteral("value"));
            }
        }
    }
    // Lists left open at the end lose nothing, as the stack only points into this tree.
    return topics;
}

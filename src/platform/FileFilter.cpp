#include "platform/FileFilter.h"

#include <QRegularExpression>

QStringList FileFilter::toQt(const QString& pairs)
{
    // Pairs end at the first empty field ("||" closes the list).
    const QStringList fields = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < fields.size(); i += 2) {
        QString description = fields[i];
        const QString patterns = fields[i + 1].trimmed();
        if (description.isEmpty()) {
            break;
        }
        // Qt reads the patterns from the description's trailing parentheses, separated by blanks;
        // the pairs keep them in their own field, separated by ';'.
        static const QRegularExpression trailingPatterns(QStringLiteral("\\([^()]*\\)\\s*$"));
        description.remove(trailingPatterns);
        QStringList list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : list) {
            p = p.trimmed();
        }
        filters << description + QLatin1Char('(') + list.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

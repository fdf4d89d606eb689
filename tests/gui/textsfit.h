#pragma once
// The check a screenshot would fail on: a label or button whose text needs more room than its
// widget got shows it cut. verify fails the running test (QVERIFY) at the first such widget;
// firstCut names it, for a wait until a layout has settled (QTRY_COMPARE(firstCut(w), "")).

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>
#include <QtMath>
#include <QtTest>

namespace TextsFit {

// The first label or button under root whose text is cut ("name: text"), empty when all fit.
inline QString firstCut(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (label->wordWrap()) { // wrapped lines must all fit in its height
            if (label->heightForWidth(label->width()) > label->height())
                return label->objectName() + ": " + label->text();
            continue;
        }
        int need = label->fontMetrics().horizontalAdvance(label->text());
        if (Qt::mightBeRichText(label->text())) {
            QTextDocument doc;
            doc.setDocumentMargin(0);
            doc.setDefaultFont(label->font());
            doc.setHtml(label->text());
            need = qCeil(doc.idealWidth());
        }
        if (label->contentsRect().width() < need)
            return label->objectName() + ": " + label->text();
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        if (button->width() < button->minimumSizeHint().width())
            return button->objectName() + ": " + button->text();
    }
    return QString();
}

inline void verify(QWidget* root)
{
    const QString cut = firstCut(root);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

} // namespace TextsFit

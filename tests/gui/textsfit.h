#pragma once
// The check a screenshot would fail on: a label or button whose text needs more room than its
// widget got shows it cut. Fails the running test (QVERIFY) at the first such widget.

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>
#include <QtMath>
#include <QtTest>

namespace TextsFit {

inline void verify(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (label->wordWrap()) { // wrapped lines must all fit in its height
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                     qPrintable(label->objectName() + ": " + label->text()));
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
        QVERIFY2(label->contentsRect().width() >= need,
                 qPrintable(label->objectName() + ": " + label->text()));
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        QVERIFY2(button->width() >= button->minimumSizeHint().width(),
                 qPrintable(button->objectName() + ": " + button->text()));
    }
}

} // namespace TextsFit

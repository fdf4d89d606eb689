#pragma once
// Driving the real main window in a test: modal boxes answered in turn (and recorded), the
// window's widgets by name, the connection watch's timers made short.

#include "gui/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace WindowDriver {

struct Box
{
    QString title;
    QString text;
};

// Answers the next modal message boxes with the queued buttons, in order, and records each box
// it answered. Boxes beyond the queue are left open (the test then fails on its time-out).
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { poll(); });
    }
    void answer(const QList<QMessageBox::StandardButton>& buttons)
    {
        m_pending += buttons;
        m_timer.start();
    }
    void clear()
    {
        m_seen.clear();
        m_pending.clear();
        m_timer.stop();
    }
    const QList<Box>& seen() const { return m_seen; }
    QStringList texts() const
    {
        QStringList out;
        for (const Box& b : m_seen)
            out << b.text;
        return out;
    }
    bool idle() const { return m_pending.isEmpty(); }

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || m_pending.isEmpty() || !box->isVisible())
            return;
        QAbstractButton* button = box->button(m_pending.first());
        if (!button)
            return;
        m_pending.removeFirst();
        m_seen.append({box->windowTitle(), box->text()});
        if (m_pending.isEmpty())
            m_timer.stop();
        button->click();
    }

    QTimer m_timer;
    QList<Box> m_seen;
    QList<QMessageBox::StandardButton> m_pending;
};

template <typename T> T* widget(QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qWarning("no widget %s", name);
    return w;
}

// The window's timers with this interval (ms).
inline QList<QTimer*> timersWithInterval(QObject* window, int ms)
{
    QList<QTimer*> out;
    for (QTimer* t : window->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (t->interval() == ms)
            out << t;
    return out;
}

} // namespace WindowDriver

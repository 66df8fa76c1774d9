/*
 * Collects the text of critical Qt messages from construction to destruction and passes other
 * messages to the handler that was installed before. The list and the old handler sit in statics
 * because a Qt message handler is a plain function without an object.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The critical lines logged while it lives.
class CriticalLines {
public:
    CriticalLines()
    {
        // Set before the handler goes in, so that the first critical line already has its list.
        s_lines = &m_lines;
        s_previous = qInstallMessageHandler(&CriticalLines::handle);
    }
    ~CriticalLines()
    {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtCriticalMsg && s_lines)
            s_lines->append(text);
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
};

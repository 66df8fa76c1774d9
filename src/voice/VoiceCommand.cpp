/*
 * Builds the convert command with its key and renders a command as text, which the self test uses
 * to show what was heard.
 */
#include "voice/VoiceCommand.h"

VoiceCommand VoiceCommand::convertTo(const QString& key)
{
    VoiceCommand command(Kind::convert);
    // The key is set here alone; commands made from a kind keep it empty, so equality between them
    // rests on the kind.
    command.m_key = key;
    return command;
}

QString VoiceCommand::printed() const
{
    // There is no default label, so that a compiler can warn when a new Kind has no name here.
    switch (m_kind) {
    case Kind::convert:
        return QStringLiteral("convert(\"%1\")").arg(m_key);
    case Kind::tidy:
        return QStringLiteral("tidy");
    case Kind::spitAll:
        return QStringLiteral("spitAll");
    case Kind::spitLast:
        return QStringLiteral("spitLast");
    case Kind::openBelly:
        return QStringLiteral("openBelly");
    case Kind::merge:
        return QStringLiteral("merge");
    case Kind::shrink:
        return QStringLiteral("shrink");
    case Kind::copyText:
        return QStringLiteral("copyText");
    case Kind::cutout:
        return QStringLiteral("cutout");
    case Kind::help:
        return QStringLiteral("help");
    case Kind::stopTalking:
        return QStringLiteral("stopTalking");
    case Kind::present:
        return QStringLiteral("present");
    case Kind::sweepDownloads:
        return QStringLiteral("sweepDownloads");
    case Kind::saveLayout:
        return QStringLiteral("saveLayout");
    case Kind::restoreLayout:
        return QStringLiteral("restoreLayout");
    case Kind::focus:
        return QStringLiteral("focus");
    case Kind::weeklyCard:
        return QStringLiteral("weeklyCard");
    }
    // Reached for a value outside the enumeration.
    return QString();
}

#pragma once

#include "belly/EatenFile.h"

#include <QList>

// With the AI switch on, the inventory hands chosen items to the chat. The
// chat implements it and publishes it in AI builds only.
class ChatHandoff {
public:
    virtual ~ChatHandoff() = default;
    virtual void attach(const QList<EatenFile>& files) = 0;
};

#include "tools/PhotoSource.h"

#include "ai/AIServer.h"
#include "base/Features.h"

Photos::Service PhotoSource::current()
{
    Photos::Service service;
    if (AIServer::available())
        service.base = AIServer::url();
    service.headers = AIServer::headers();
    service.ai = Features::ai;
    return service;
}

#include "tools/PhotoSource.h"

#include "ai/AIServer.h"

Photos::Service PhotoSource::current()
{
    Photos::Service service;
    if (AIServer::available())
        service.base = AIServer::url();
    service.headers = AIServer::headers();
    // A tool runs only for an engine the program's AI switch let start.
    service.ai = true;
    return service;
}

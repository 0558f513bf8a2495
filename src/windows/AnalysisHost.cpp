/*
 * The most recently constructed host stores itself in g_host, which instance() returns. A
 * destructor clears that pointer only when it still points to that host.
 */
#include "AnalysisHost.h"

namespace {
AnalysisHost *g_host = nullptr;
}

AnalysisHost::AnalysisHost()
{
    g_host = this;
}

AnalysisHost::~AnalysisHost()
{
    if (g_host == this)
        g_host = nullptr;
}

AnalysisHost *AnalysisHost::instance()
{
    return g_host;
}

// The worker: a second qxdump process that loads the module and makes each
// call the parent asks for. Whatever the module does (fault, hang, end the
// process) ends only the worker; the parent reports it and starts another.
#pragma once

#include <windows.h>

namespace qxdump {

// Started with protocol::workerOption.
int worker_main(HANDLE pipe, HANDLE memory);

} // namespace qxdump

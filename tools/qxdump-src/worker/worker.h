// The worker: a second qxdump process that loads the module and makes each
// call the parent asks for. Whatever the module does (fault, hang, end the
// process) ends only the worker; the parent reports it and starts another.
#pragma once

#include <windows.h>

#include <string>

namespace qxdump {

// Started with protocol::workerOption and the Windows path of the file of
// the shared memory.
int worker_main(const std::wstring &sharedPath);
// Started with protocol::workerHostOption and the same argument, as given.
int worker_host(const std::wstring &sharedPath, const std::wstring &argument);

} // namespace qxdump

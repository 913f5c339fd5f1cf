// The worker: a second qxdump process that loads the module and makes each
// call the parent asks for. Whatever the module does (fault, hang, end the
// process) ends only the worker; the parent reports it and starts another.
#pragma once

#include <windows.h>

namespace qxdump {

// The hidden option that starts a worker, followed by the handles of the
// pipe and of the shared memory.
constexpr const wchar_t *workerOption = L"--worker";

int worker_main(HANDLE pipe, HANDLE memory);

} // namespace qxdump

"""Test functions run side by side, their checks told as if they had run
one after another: ok() and skip() of each are kept and told in the order
the functions are listed (through qxtest), then an exception it raised."""
import threading
from concurrent.futures import ThreadPoolExecutor

import qxtest

_kept = threading.local()
_running = threading.Event()


def _keep(tell, *args):
    checks = getattr(_kept, "checks", None)
    if checks is None:
        # Told from a thread of the function's own, a check would come out
        # of order, or be lost: a function tells its checks on its thread.
        assert not _running.is_set(), "a check told off its test function's thread"
        tell(*args)
    else:
        checks.append((tell, args))


def ok(condition, message):
    _keep(qxtest.ok, condition, message)
    return condition


def skip(reason):
    _keep(qxtest.skip, reason)


def run(calls):
    """Runs each call (a function of no arguments) on a thread of its own."""
    def kept(call):
        _kept.checks = []
        try:
            call()
            return _kept.checks, None
        except BaseException as error:  # told in its turn, after its checks
            return _kept.checks, error
    _running.set()
    try:
        with ThreadPoolExecutor(len(calls)) as pool:
            results = [pool.submit(kept, call) for call in calls]
            for result in results:
                checks, error = result.result()
                for tell, args in checks:
                    tell(*args)
                if error:
                    raise error
    finally:
        _running.clear()

"""DIR, written whole in a private folder beside it and put in place in one
step that fails if DIR changed meanwhile. Everything goes through the
parent folder held open, never through DIR's path again: a link put in
DIR's place, a file in it, a folder made there, each makes the last step
fail, and a failure removes the private folder only."""
import ctypes
import errno
import os
import pwd
import secrets
import shutil
import stat

from qxview.terminal import shown

# A path as given on the command line: text, or bytes that are no UTF-8.
GivenPath = str | bytes | os.PathLike[str] | os.PathLike[bytes]

RENAME_NOREPLACE = 1
DIRECTORY = os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC
NEW_FILE = os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC


class Unplaced(Exception):
    """DIR cannot be written, or changed before it was put in place; the
    message names DIR as given and says why."""


def given_text(path: GivenPath) -> str:
    """A path as the user typed it, as text (bytes that are no UTF-8 as \\xHH)."""
    return shown(os.fsencode(path).decode("utf-8", "backslashreplace"))


def _renameat2():
    try:
        call = ctypes.CDLL(None, use_errno=True).renameat2
    except (OSError, AttributeError):
        return None
    call.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_uint]
    call.restype = ctypes.c_int
    return call


def _owner(uid):
    try:
        return f"{pwd.getpwuid(uid).pw_name} (uid {uid})"
    except KeyError:
        return f"uid {uid}"


def _umask():
    mask = os.umask(0o22)
    os.umask(mask)
    return mask


class Target:
    """DIR as it was found before anything was read: its parent (held
    open), its name in it, and the empty folder it was, if any."""

    def __init__(self, path: GivenPath):
        self.shown = given_text(path)
        text = os.fsdecode(path)
        trimmed = text.rstrip("/")
        parent, name = os.path.split(trimmed)
        if name in ("", ".", ".."):
            self._refuse(f"name the folder by a name of its own, not {given_text(name or text)}")
        self.name = name
        try:
            self.parent = os.open(parent or ".", os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        except FileNotFoundError:
            self._refuse("its parent folder does not exist")
        except NotADirectoryError:
            self._refuse("its parent is not a folder")
        except OSError as e:
            self._refuse(f"its parent folder cannot be opened ({e.strerror})")
        try:
            self.was = self._state()
            if self.was is None:
                self.mode = 0o777 & ~_umask()
        except Unplaced:
            os.close(self.parent)
            raise

    def _refuse(self, why):
        raise Unplaced(f"{self.shown}: {why}")

    def _state(self):
        """(device, inode) of the empty folder DIR is, or None if absent."""
        try:
            st = os.lstat(self.name, dir_fd=self.parent)
        except FileNotFoundError:
            return None
        except OSError as e:
            self._refuse(e.strerror)
        if stat.S_ISLNK(st.st_mode):
            self._refuse("a link: nothing is written through one (name a new folder, or an "
                         "empty one itself)")
        if not stat.S_ISDIR(st.st_mode):
            self._refuse("not a folder")
        try:
            fd = os.open(self.name, DIRECTORY, dir_fd=self.parent)
            try:
                held = os.listdir(fd)
            finally:
                os.close(fd)
        except OSError as e:
            self._refuse(f"cannot be read ({e.strerror})")
        if held:
            self._refuse("exists and is not empty (nothing was written)")
        if st.st_uid != os.geteuid():
            self._refuse(f"an empty folder of {_owner(st.st_uid)}, not of this user: name a new "
                         "folder, or an empty one of your own")
        self.mode = stat.S_IMODE(st.st_mode)
        return st.st_dev, st.st_ino

    def close(self) -> None:
        os.close(self.parent)

    def place(self, files: dict[str, bytes]) -> None:
        """Writes {path: bytes} and puts the folder in place as DIR."""
        private = f".{self.name[:64]}.qxsource-{secrets.token_hex(8)}"
        try:
            os.mkdir(private, 0o700, dir_fd=self.parent)
        except OSError as e:
            self._refuse(f"cannot be written: a folder beside it cannot be made ({e.strerror}); "
                         "nothing was written")
        try:
            top = os.open(private, DIRECTORY, dir_fd=self.parent)
            try:
                self._write(top, files)
                os.fchmod(top, self.mode)
                self._move(private)
            finally:
                os.close(top)
        except BaseException:
            try:
                shutil.rmtree(private, dir_fd=self.parent)
            except OSError:
                pass
            raise

    def _write(self, top, files):
        folders = {"": top}
        path = ""
        try:
            for path, data in sorted(files.items()):
                parts = path.split("/")
                if any(p in ("", ".", "..") for p in parts):
                    self._refuse(f"no file of a model folder is named {given_text(path)}")
                where = ""
                for part in parts[:-1]:
                    inner = f"{where}{part}/"
                    if inner not in folders:
                        try:
                            os.mkdir(part, 0o777, dir_fd=folders[where])
                        except FileExistsError:
                            pass
                        folders[inner] = os.open(part, DIRECTORY, dir_fd=folders[where])
                    where = inner
                fd = os.open(parts[-1], NEW_FILE, 0o666, dir_fd=folders[where])
                with os.fdopen(fd, "wb") as out:
                    out.write(data)
        except OSError as e:
            self._refuse(f"cannot write {given_text(path)} in it ({e.strerror}): nothing was "
                         "written")
        finally:
            for path, fd in folders.items():
                if path:
                    os.close(fd)

    def _move(self, private):
        """One rename, refused by the kernel if DIR is not what it was."""
        source, target = os.fsencode(private), os.fsencode(self.name)
        if self.was is None:
            call = _renameat2()
            if call is not None:
                if call(self.parent, source, self.parent, target, RENAME_NOREPLACE) == 0:
                    return
                code = ctypes.get_errno()
                if code not in (errno.ENOSYS, errno.EINVAL):
                    self._changed(code)
            # Without renameat2 a plain rename still refuses a link, a file
            # or a folder that is not empty; it replaces only an empty folder.
            try:
                os.lstat(target, dir_fd=self.parent)
                self._changed(errno.EEXIST)
            except FileNotFoundError:
                pass
        else:
            try:
                st = os.lstat(target, dir_fd=self.parent)
            except OSError:
                self._changed(errno.ENOENT)
            if not stat.S_ISDIR(st.st_mode) or (st.st_dev, st.st_ino) != self.was:
                self._changed(errno.ENOTDIR if not stat.S_ISDIR(st.st_mode) else errno.EEXIST)
        try:
            os.rename(source, target, src_dir_fd=self.parent, dst_dir_fd=self.parent)
        except OSError as e:
            self._changed(e.errno)

    def _changed(self, code):
        why = {errno.EEXIST: "was made meanwhile" if self.was is None else
               "was replaced meanwhile",
               errno.ENOTEMPTY: "was filled meanwhile",
               errno.ENOTDIR: "was replaced by a link or a file meanwhile",
               errno.ENOENT: "was removed meanwhile"}.get(code, os.strerror(code or errno.EIO))
        self._refuse(f"{why} (nothing was written)")

"""Where a page is written: DIR, as the user named it. The page is built in
a private folder of its own beside DIR (in the same parent, so on the same
file system: a hidden unique name, mode 0700), every file in it created new
through the folder's descriptor (O_EXCL|O_NOFOLLOW), then put in place in
one step that fails if DIR changed meanwhile. So nothing is written
through a link, into a FIFO or device, or over a file this run did not
make, and on any failure DIR is left as it was and the private folder goes
(only what this run made).

DIR may be absent (made, with its parents), an empty folder of the user's,
or a folder holding an earlier page of qxdump's and nothing else: that page
is swapped out whole and removed. Anything else is refused up front. A
line page writes a page of one module or of one pair into each of its
folders (subfolder()), made the same way inside the private folder."""
import ctypes
import errno
import os
import pwd
import re
import secrets
import stat

from qxview.markup import HEAD
# The pictures a page of either kind writes beside its index.html.
PICTURE = re.compile(r"((old|new|changed)-)?(bitmap|icon|rcdata)-[0-9]+\.png")
# The folders a line page writes beside its index.html, each holding one page.
SUBPAGE = re.compile(r"(module|diff)-[1-9][0-9]*")
PRIVATE = ".qxview-"  # the private folder's name begins so

RENAME_NOREPLACE, RENAME_EXCHANGE = 1, 2
_libc = ctypes.CDLL(None, use_errno=True)
_renameat2 = getattr(_libc, "renameat2", None)
if _renameat2 is not None:
    _renameat2.argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p,
                           ctypes.c_uint]
    _renameat2.restype = ctypes.c_int

REASONS = {errno.EACCES: "permission denied", errno.EPERM: "permission denied",
           errno.EROFS: "read-only file system", errno.ENOSPC: "no space left",
           errno.EDQUOT: "no space left (quota)", errno.ENOTDIR: "a folder on the way is a file",
           errno.ENAMETOOLONG: "name too long", errno.ELOOP: "too many symbolic links",
           errno.EXDEV: "a mount point: the page cannot be put in its place (name a folder "
                        "inside it)",
           errno.EBUSY: "a mount point: the page cannot be put in its place (name a folder "
                        "inside it)"}


class Refused(OSError):
    """DIR cannot take the page: the reason, naming DIR as the user gave it."""

    def __init__(self, given, why):
        super().__init__(0, why, given)


def reason(e):
    return REASONS.get(e.errno) or e.strerror or str(e)


def renameat2(src_fd, src, dst_fd, dst, flags):
    """True when done; False when this system or file system lacks it."""
    if _renameat2 is None:
        return False
    if _renameat2(src_fd, os.fsencode(src), dst_fd, os.fsencode(dst), flags) == 0:
        return True
    code = ctypes.get_errno()
    if code in (errno.ENOSYS, errno.EINVAL):
        return False
    raise OSError(code, os.strerror(code))


def kind_of(mode):
    return ("a symbolic link" if stat.S_ISLNK(mode) else "a folder" if stat.S_ISDIR(mode)
            else "a FIFO" if stat.S_ISFIFO(mode) else "a socket" if stat.S_ISSOCK(mode)
            else "a device" if stat.S_ISCHR(mode) or stat.S_ISBLK(mode) else "a file")


def owner(uid):
    try:
        return f"user {pwd.getpwuid(uid).pw_name} (uid {uid})"
    except KeyError:
        return f"uid {uid}"


def _starts_with_head(dir_fd, name):
    fd = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=dir_fd)
    try:
        return os.read(fd, len(HEAD.encode())) == HEAD.encode()
    finally:
        os.close(fd)


def earlier_page(dir_fd, inner=False):
    """The entries of the earlier page a folder holds, or why it holds none
    of qxdump's: a page is an index.html beginning with HEAD and the
    pictures beside it, each a plain file of the user's (an entry, its
    name); a line page's index.html has beside it folders of the user's,
    each holding such a page (an entry, the folder's name and its entries)."""
    names = sorted(os.listdir(dir_fd))
    uid = os.geteuid()
    entries = []
    for name in names:
        facts = os.stat(name, dir_fd=dir_fd, follow_symlinks=False)
        if not inner and SUBPAGE.fullmatch(name):
            if not stat.S_ISDIR(facts.st_mode) or facts.st_uid != uid:
                what = kind_of(facts.st_mode) if not stat.S_ISDIR(facts.st_mode) else \
                    f"a folder of {owner(facts.st_uid)}"
                return None, f"holds {name}, {what}, which no page of qxdump's wrote"
            inside, why = _inner_page(dir_fd, name)
            if why:
                return None, f"holds {name}, a folder that {why}"
            entries.append((name, inside))
            continue
        if name != "index.html" and not PICTURE.fullmatch(name):
            return None, f"is not empty: it holds {name}, which no page of qxdump's wrote"
        if not stat.S_ISREG(facts.st_mode) or facts.st_uid != uid:
            what = kind_of(facts.st_mode) if not stat.S_ISREG(facts.st_mode) else \
                f"a file of {owner(facts.st_uid)}"
            return None, (f"holds an index.html that is {what}, no page of qxdump's"
                          if name == "index.html"
                          else f"holds {name}, {what}, which no page of qxdump's wrote")
        entries.append(name)
    if "index.html" not in names:
        return None, (f"holds {names[0]}, which no page of qxdump's wrote" if names
                      else "is empty, which no page of qxdump's leaves")
    if not _starts_with_head(dir_fd, "index.html"):
        return None, "holds an index.html that is no page of qxdump's"
    return entries, None


def _inner_page(dir_fd, name):
    """earlier_page() of a line page's folder, opened without following a link."""
    fd = os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC, dir_fd=dir_fd)
    try:
        return earlier_page(fd, inner=True)
    finally:
        os.close(fd)


def remove_page(dir_fd, entries):
    """Removes the entries earlier_page() found, a folder once emptied.
    Nothing is followed through a link (a folder that became one is not
    opened), and what cannot be removed (something that came in meanwhile)
    is left where it is: the new page is in place by then."""
    for entry in entries:
        name, inside = (entry, None) if isinstance(entry, str) else entry
        try:
            if inside is None:
                os.unlink(name, dir_fd=dir_fd)
                continue
            fd = os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC,
                         dir_fd=dir_fd)
            try:
                remove_page(fd, inside)
            finally:
                os.close(fd)
            os.rmdir(name, dir_fd=dir_fd)
        except OSError:
            pass


def _create(dir_fd, name, shown, made):
    """A new file in the folder of dir_fd, open for writing (binary); its
    name is added to made."""
    try:
        fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC,
                     0o666, dir_fd=dir_fd)
    except OSError as e:
        raise Refused(shown, reason(e)) from None
    made.append(name)
    return _Written(os.fdopen(fd, "wb"), shown)


def _write_text(folder, name, text):
    with folder.create(name) as f:
        f.write(text.encode("utf-8"))


class PageFolder:
    """with PageFolder(DIR) as folder: write files with folder.create(name)
    (and into folder.subfolder(name)), then folder.place(); leaving the
    block any other way leaves DIR as it was."""

    def __init__(self, given):
        self.given = str(given)
        self.made = []          # names created in the private folder
        self.subfolders = []    # the folders made in it, each a SubFolder
        self.parents_made = []  # folders on the way this run made
        # DIR's parent's and the private folder's descriptors and the private
        # folder's name: set up below, None once the page is placed or discarded.
        self.parent_fd: int | None = None
        self.private_fd: int | None = None
        self.private: str | None = None
        path = self.given.rstrip("/") or "/"
        try:
            facts = os.stat(path, follow_symlinks=False)
        except FileNotFoundError:
            facts = None
        except OSError as e:
            raise Refused(self.given, reason(e)) from None
        if facts and stat.S_ISLNK(facts.st_mode):
            try:
                facts = os.stat(path)
            except OSError:
                raise Refused(self.given, "not a folder (a symbolic link to nothing)") from None
            if not stat.S_ISDIR(facts.st_mode):
                raise Refused(self.given, "not a folder")
            path = os.path.realpath(path)  # the link's folder is the one replaced
        if os.path.basename(path) in ("", ".", ".."):
            path = os.path.realpath(path)
        if path == "/":
            raise Refused(self.given, "the root folder cannot be replaced by a page")
        if facts and not stat.S_ISDIR(facts.st_mode):
            raise Refused(self.given, "not a folder")
        here = os.stat(".")
        if facts and (facts.st_dev, facts.st_ino) == (here.st_dev, here.st_ino):
            raise Refused(self.given, "the working folder, which the page would replace "
                                      "(name it from outside, or name a folder inside it)")
        self.name = os.path.basename(path)
        self.parent = os.path.dirname(path) or "."
        self.old = facts    # what DIR is now: None (absent) or the folder's stat
        self.earlier = []   # the earlier page's names, to be removed once swapped out
        # DIR's mode when it is there, else a new folder's (mkdir's).
        mask = os.umask(0o022)
        os.umask(mask)
        self.mode = stat.S_IMODE(facts.st_mode) if facts else 0o777 & ~mask
        try:
            if facts is None:
                self._make_parents()
            self.parent_fd = os.open(self.parent, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
            if facts is not None:
                self._check_existing(facts)
            self._make_private()
        except Refused:
            self.discard()
            raise
        except OSError as e:
            self.discard()
            raise Refused(self.given, reason(e)) from None

    def _make_parents(self):
        missing = []
        parent = self.parent
        while not os.path.isdir(parent):
            if os.path.lexists(parent):
                raise Refused(self.given, f"cannot be made: {parent} is not a folder")
            missing.append(parent)
            parent = os.path.dirname(parent) or "."
        for folder in reversed(missing):
            try:
                os.mkdir(folder)
                self.parents_made.append(folder)
            except FileExistsError:
                pass
            except OSError as e:
                raise Refused(self.given, f"cannot make {folder}: {reason(e)}") from None

    def _check_existing(self, facts):
        if facts.st_uid != os.geteuid():
            raise Refused(self.given, f"a folder of {owner(facts.st_uid)}, not yours "
                                      "(left as it is)")
        fd = os.open(self.name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC,
                     dir_fd=self.parent_fd)
        try:
            if os.fstat(fd).st_ino != facts.st_ino:
                raise Refused(self.given, "changed while it was looked at (left as it is)")
            if os.listdir(fd):
                names, why = earlier_page(fd)
                if why:
                    raise Refused(self.given, f"{why} (left as it is: name a new or an empty "
                                              "folder)")
                self.earlier = names
        finally:
            os.close(fd)
        assert self.parent_fd is not None
        if facts.st_dev != os.fstat(self.parent_fd).st_dev:
            raise Refused(self.given, REASONS[errno.EXDEV])

    def _make_private(self):
        while True:
            name = PRIVATE + secrets.token_hex(8)
            try:
                os.mkdir(name, 0o700, dir_fd=self.parent_fd)
                break
            except FileExistsError:
                continue
            except PermissionError as e:
                raise Refused(self.given, f"{reason(e)} in {self.parent}, where the page is "
                                          "built before it is moved into place") from None
        self.private = name
        self.private_fd = os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC,
                                  dir_fd=self.parent_fd)

    def shown(self, name):
        """A file of the page as the user will find it."""
        return os.path.join(self.given, name)

    def create(self, name):
        """A new file of the page, open for writing (binary)."""
        return _create(self.private_fd, name, self.shown(name), self.made)

    def write_text(self, name, text):
        _write_text(self, name, text)

    def subfolder(self, name):
        """A new folder of the page (a line page's: one of SUBPAGE's names),
        to write one page into as into this one."""
        assert SUBPAGE.fullmatch(name)
        try:
            os.mkdir(name, 0o777, dir_fd=self.private_fd)
        except OSError as e:
            raise Refused(self.shown(name), reason(e)) from None
        folder = SubFolder(name, self.shown(name))
        self.subfolders.append(folder)
        try:
            folder.fd = os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC,
                                dir_fd=self.private_fd)
        except OSError as e:
            raise Refused(self.shown(name), reason(e)) from None
        return folder

    def _same_old(self, name):
        """Whether `name` beside DIR is still the folder DIR was."""
        try:
            facts = os.stat(name, dir_fd=self.parent_fd, follow_symlinks=False)
        except OSError:
            return False
        assert self.old is not None  # asked only where DIR was there
        return (facts.st_dev, facts.st_ino) == (self.old.st_dev, self.old.st_ino) and \
            stat.S_ISDIR(facts.st_mode)

    def place(self):
        """Puts the page in DIR's place; returns DIR/index.html as the user
        named it."""
        changed = Refused(self.given, "changed while the page was written (left as it is)")
        assert self.private is not None and self.private_fd is not None  # placed once
        try:
            os.fchmod(self.private_fd, self.mode)
            if self.old is None:
                self._place_new()
            elif not self.earlier:
                if not self._same_old(self.name):
                    raise changed
                os.rename(self.private, self.name, src_dir_fd=self.parent_fd,
                          dst_dir_fd=self.parent_fd)
            else:
                self._swap_earlier(changed)
        except FileExistsError:
            raise Refused(self.given, "appeared while the page was written (left as it is)") \
                from None
        except OSError as e:
            if isinstance(e, Refused):
                raise
            if e.errno in (errno.ENOTEMPTY, errno.EEXIST, errno.ENOTDIR, errno.EISDIR):
                raise changed from None
            raise Refused(self.given, reason(e)) from None
        self.private = None  # in place: no longer ours to remove
        self._close()
        return self.shown("index.html")

    def _place_new(self):
        assert self.private is not None
        if renameat2(self.parent_fd, self.private, self.parent_fd, self.name, RENAME_NOREPLACE):
            return
        # rename(2) alone replaces only an empty folder, never a file or a link.
        if os.path.lexists(os.path.join(self.parent, self.name)):
            raise FileExistsError(errno.EEXIST, "exists")
        os.rename(self.private, self.name, src_dir_fd=self.parent_fd, dst_dir_fd=self.parent_fd)

    def _swap_earlier(self, changed):
        """The earlier page swapped out whole, checked again, then removed."""
        assert self.private is not None
        if renameat2(self.parent_fd, self.private, self.parent_fd, self.name, RENAME_EXCHANGE):
            out = self.private
        else:
            out = PRIVATE + secrets.token_hex(8)
            os.rename(self.name, out, src_dir_fd=self.parent_fd, dst_dir_fd=self.parent_fd)
            if not self._same_old(out):
                os.rename(out, self.name, src_dir_fd=self.parent_fd, dst_dir_fd=self.parent_fd)
                raise changed
            try:
                os.rename(self.private, self.name, src_dir_fd=self.parent_fd,
                          dst_dir_fd=self.parent_fd)
            except OSError:
                os.rename(out, self.name, src_dir_fd=self.parent_fd, dst_dir_fd=self.parent_fd)
                raise
        names, why = None, "changed"
        if self._same_old(out):
            fd = os.open(out, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW | os.O_CLOEXEC,
                         dir_fd=self.parent_fd)
            try:
                names, why = earlier_page(fd) if os.listdir(fd) else ([], None)
                if not why:
                    remove_page(fd, names)
            finally:
                os.close(fd)
        if why:
            # Something came into DIR meanwhile: DIR back as it now is.
            if out == self.private:
                renameat2(self.parent_fd, out, self.parent_fd, self.name, RENAME_EXCHANGE)
            else:
                os.rename(self.name, self.private, src_dir_fd=self.parent_fd,
                          dst_dir_fd=self.parent_fd)
                os.rename(out, self.name, src_dir_fd=self.parent_fd, dst_dir_fd=self.parent_fd)
            raise changed
        try:
            os.rmdir(out, dir_fd=self.parent_fd)
        except OSError:
            pass  # the page is in place; an empty hidden folder is all that is left

    def _close(self):
        for folder in self.subfolders:
            folder.close()
        for fd in (self.private_fd, self.parent_fd):
            if fd is not None:
                os.close(fd)
        self.private_fd = self.parent_fd = None

    def discard(self):
        """Removes what this run made, and only that."""
        if self.private_fd is not None and self.private is not None:
            for folder in self.subfolders:
                folder.discard()
                try:
                    os.rmdir(folder.name, dir_fd=self.private_fd)
                except OSError:
                    pass
            for name in self.made:
                try:
                    os.unlink(name, dir_fd=self.private_fd)
                except OSError:
                    pass
            try:
                facts = os.fstat(self.private_fd)
                there = os.stat(self.private, dir_fd=self.parent_fd, follow_symlinks=False)
                if (there.st_dev, there.st_ino) == (facts.st_dev, facts.st_ino):
                    os.rmdir(self.private, dir_fd=self.parent_fd)
            except OSError:
                pass
        self._close()
        for folder in reversed(self.parents_made):
            try:
                os.rmdir(folder)
            except OSError:
                pass
        self.parents_made = []

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if self.private is not None:
            self.discard()
        return False


class SubFolder:
    """A folder of a page, made in its private folder: files are written
    into it as into the page's own."""

    def __init__(self, name, shown_as):
        self.name, self.given = name, shown_as
        self.fd: int | None = None
        self.made = []

    def shown(self, name):
        return os.path.join(self.given, name)

    def create(self, name):
        return _create(self.fd, name, self.shown(name), self.made)

    def write_text(self, name, text):
        _write_text(self, name, text)

    def discard(self):
        if self.fd is not None:
            for name in self.made:
                try:
                    os.unlink(name, dir_fd=self.fd)
                except OSError:
                    pass
        self.close()

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


class _Written:
    """A file of the page: its errors name it as the user will find it."""

    def __init__(self, file, shown):
        self.file, self.shown_as = file, shown

    def write(self, data):
        try:
            return self.file.write(data)
        except OSError as e:
            raise Refused(self.shown_as, reason(e)) from None

    def seek(self, *args):
        return self.file.seek(*args)

    def tell(self):
        return self.file.tell()

    def flush(self):
        self.file.flush()

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        try:
            self.file.close()
        except OSError as e:
            if kind is None:
                raise Refused(self.shown_as, reason(e)) from None
        return False

"""A module's resources read from its file with pefile (not through any of
our own tools). One walk of the resource tree serves every test: the
tests that read resources, the ones that patch them and the ones that cut
the file into regions."""
import pefile


class Leaf:
    """One resource of the tree: its type, name and language entries as
    pefile parsed them, and where its bytes are."""

    def __init__(self, pe, kind, item, language):
        self.pe, self.kind, self.item, self.language = pe, kind, item, language
        self.data = language.data.struct  # IMAGE_RESOURCE_DATA_ENTRY

    @property
    def key(self):
        """(type, number); an id is None where the entry is named."""
        return self.kind.id, self.item.id

    @property
    def offset(self):
        """File offset of the resource's bytes."""
        return self.pe.get_offset_from_rva(self.data.OffsetToData)

    @property
    def size(self):
        return self.data.Size

    @property
    def bytes(self):
        return self.pe.get_data(self.data.OffsetToData, self.data.Size)


def parse(path_or_data):
    """pefile's reading of a module, from a path or from its bytes."""
    if isinstance(path_or_data, (bytes, bytearray)):
        return pefile.PE(data=bytes(path_or_data))
    return pefile.PE(str(path_or_data))


def types(pe):
    """The type entries of the root directory; none for a module without
    resources."""
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    return directory.entries if directory else []


def resource_type(pe, kind):
    """The root's entry of one resource type."""
    for entry in types(pe):
        if entry.id == kind:
            return entry
    raise KeyError(f"no resource type {kind}")


def leaves(pe):
    """Every resource, in the order the directories list them."""
    for kind in types(pe):
        for item in kind.directory.entries:
            for language in item.directory.entries:
                yield Leaf(pe, kind, item, language)


def find(pe, kind, number=None, pick=None):
    """The first resource of a type (and number) whose bytes pick accepts."""
    for leaf in leaves(pe):
        if leaf.kind.id == kind and number in (None, leaf.item.id) and (pick is None or pick(leaf.bytes)):
            return leaf
    raise KeyError(f"no resource {kind}/{'any' if number is None else number}")


def resources_by_language(path):
    """{(type, number): {language: bytes}}."""
    found: dict[tuple[int | None, int | None], dict[int, bytes]] = {}
    for leaf in leaves(parse(path)):
        found.setdefault(leaf.key, {})[leaf.language.id] = leaf.bytes
    return found


def resources_of(path, language=1033):
    """{(type, number): bytes} of the resources present in one language."""
    return {key: langs[language] for key, langs in resources_by_language(path).items()
            if language in langs}

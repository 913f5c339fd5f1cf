"""A module's resources read from its file with pefile (not through any of
our own tools): {(type, number): {language: bytes}}."""
import pefile


def resources_by_language(path):
    pe = pefile.PE(str(path))
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)  # none: no resources at all
    found = {}
    for kind in directory.entries if directory else []:
        for item in kind.directory.entries:
            found[(kind.id, item.id)] = {
                lang.id: pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
                for lang in item.directory.entries}
    return found


def resources_of(path, language=1033):
    """{(type, number): bytes} of the resources present in one language."""
    return {key: langs[language] for key, langs in resources_by_language(path).items()
            if language in langs}

"""A bit-field helper as the field it extracts: (argument >> shift) & mask
of `width` bits, derived from its answers to single bits and to every bit,
then held to every other answer it gave."""


class NotBitField(Exception):
    """The helper's answers are no bit-field extraction (the message says why)."""


def derive(name, probes):
    """(shift, width) from [{"argument": "0x...", "result": n}]."""
    answers = {}
    for probe in probes:
        answers[int(probe["argument"], 16)] = probe["result"]
    needed = [0, 0xFFFFFFFF] + [1 << bit for bit in range(32)]
    missing = [a for a in needed if a not in answers]
    if missing:
        raise NotBitField(f"{name}: no answer for argument 0x{missing[0]:08X}")
    if answers[0] != 0:
        raise NotBitField(f"{name}: gives {answers[0]} for 0, so it is no bit-field extraction")
    kept = [bit for bit in range(32) if answers[1 << bit] != 0]
    if not kept:
        raise NotBitField(f"{name}: gives 0 for every single bit, so it extracts no field")
    shift, width = kept[0], len(kept)
    if kept != list(range(shift, shift + width)):
        raise NotBitField(f"{name}: the bits it keeps ({', '.join(map(str, kept))}) "
                          "are not one run of bits")
    mask = (1 << width) - 1
    for argument in sorted(answers):
        expected = (argument >> shift) & mask
        if answers[argument] != expected:
            raise NotBitField(
                f"{name}: gives {answers[argument]} for 0x{argument:08X}, where bits "
                f"{shift} to {shift + width - 1} hold {expected}: no bit-field extraction")
    return shift, width

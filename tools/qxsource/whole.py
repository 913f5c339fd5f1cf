"""Why a module named with a base is imported whole all the same."""


class Whole(Exception):
    """A difference from the base that no derived folder states (the message
    names it): the folder is then the whole model."""

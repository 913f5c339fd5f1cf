"""What stops a composition: a message naming the folder or file and why."""


class Refused(Exception):
    pass

"""What a screen reader hears: the message box is announced as "Message", and
the caption and the box point at each other (labelled-by / label-for), not at
Send. Usage: accessible_names_test.py BINARY   (inside run-with-atspi.sh)
"""
import os
import sys

import pyatspi

from window_under_test import WindowUnderTest, finish, relation_targets


def main():
    failures = []
    window = WindowUnderTest(os.path.realpath(sys.argv[1]), "10.0.0.5")
    try:
        frame = window.wait_for_frame()
        text = window.find(frame, "text")
        caption = window.find(frame, "label", "Message")
        send = window.find(frame, "push button")
        if text is None or caption is None:
            raise AssertionError("no message box or caption: text=%s caption=%s" % (text, caption))
        if text.name != "Message":
            failures.append("the message box is named %r" % text.name)
        labelled_by = relation_targets(text, pyatspi.RELATION_LABELLED_BY)
        if [t.name for t in labelled_by] != ["Message"] or labelled_by[0].getRoleName() != "label":
            failures.append("message box labelled by %s" % [(t.getRoleName(), t.name) for t in labelled_by])
        label_for = relation_targets(caption, pyatspi.RELATION_LABEL_FOR)
        if [t.getRoleName() for t in label_for] != ["text"]:
            failures.append("caption is the label for %s" % [(t.getRoleName(), t.name) for t in label_for])
        if relation_targets(send, pyatspi.RELATION_LABELLED_BY):
            failures.append("Send is labelled by something")
    finally:
        window.close()
    return finish(failures, "accessible names: the message box is \"Message\", relations both ways")


if __name__ == "__main__":
    sys.exit(main())

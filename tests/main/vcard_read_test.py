"""Reads a card payload back with an independent vCard reader (python3-vobject):
one card, every value as typed, the note with its line breaks, no extra property.
A telephone keeps a comma as typed (a dialling pause for phones), which this reader
takes as a list separator; the phone here has none."""
import subprocess
import sys

import vobject

NOTE = "line one\\nTEL:123\\nEND:VCARD, done; really \\\\ yes"
FIELDS = ["Li;Si", "Tav, Inc", "Dev", "010-123", "138", "010-9", "z@x.cn",
          "http://x.cn/", "1 Road, Beijing", NOTE]


def main():
    tool = sys.argv[1]
    card = subprocess.run([tool] + FIELDS, check=True, capture_output=True).stdout.decode()
    cards = list(vobject.readComponents(card))
    assert len(cards) == 1, "%d cards in %r" % (len(cards), card)
    c = cards[0]
    names = sorted(child.name for child in c.getChildren())
    expected = sorted(["VERSION", "N", "ORG", "TITLE", "TEL", "TEL", "TEL", "EMAIL", "URL",
                       "ADR", "NOTE"])
    assert names == expected, names
    # The card tool turns "\n" into the edit box's CR LF; a reader gives back line breaks.
    assert c.note.value == NOTE.replace("\\n", "\n"), repr(c.note.value)
    assert c.n.value.family == "Li;Si", repr(c.n.value.family)
    assert c.org.value == ["Tav, Inc"], repr(c.org.value)
    assert c.title.value == "Dev"
    phones = {}
    for tel in c.contents["tel"]:
        kinds = [p.upper() for p in tel.params.get("TYPE", [])] + \
                [p.upper() for p in tel.singletonparams]
        phones[",".join(kinds)] = tel.value
    assert phones == {"": "010-123", "CELL": "138", "FAX": "010-9"}, phones
    assert c.email.value == "z@x.cn"
    assert c.url.value == "http://x.cn/"
    assert "1 Road, Beijing" in str(c.adr.value), repr(c.adr.value)
    print("card read back:", names)


if __name__ == "__main__":
    main()

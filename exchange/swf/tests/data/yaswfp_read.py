"""Prints every tag the oracle parser reads from an SWF file, one a line:
the tag's name and, for placements, buttons and scripts, the fields the
export means. A tag the parser could not read to its exact length shows
as FAILED; the exit status is 1 then."""
import sys

from yaswfp import swfparser


def walk(tags, depth, out):
    failed = False
    for tag in tags:
        kind = type(tag).__name__
        name = getattr(tag, "name", kind)
        if kind == "FailingObject":
            out.append("%sFAILED %s" % (" " * depth, name))
            failed = True
            continue
        if kind == "UnknownObject":
            out.append("%sUNPARSED %s" % (" " * depth, name))
            continue
        line = "%s%s" % (" " * depth, name)
        if name == "PlaceObject2":
            line += " depth=%d" % tag.Depth
            if getattr(tag, "PlaceFlagHasCharacter", 0):
                line += " char=%d" % tag.CharacterId
            if getattr(tag, "PlaceFlagHasClipActions", 0):
                line += " clipactions"
        elif name == "FrameLabel":
            line += " " + tag.Name
        elif name == "DefineButton2":
            line += " id=%d" % tag.ButtonId
            for action in getattr(tag, "Actions", []) or []:
                for a in getattr(action, "Actions", []) or []:
                    if getattr(a, "name", "") == "ActionGetURL":
                        line += " url=" + a.UrlString
                    value = getattr(a, "String", None)
                    if getattr(a, "name", "") == "ActionPush" and value and value.startswith("Frame"):
                        line += " goto=" + value
        out.append(line)
        if name == "DefineSprite":
            failed = walk(tag.ControlTags, depth + 1, out) or failed
    return failed


def main():
    with open(sys.argv[1], "rb") as fh:
        movie = swfparser.SWFParser(fh)
    out = ["header %s %d frames=%d" % (movie.header.Signature, movie.header.Version, movie.header.FrameCount)]
    failed = walk(movie.tags, 0, out)
    print("\n".join(out))
    sys.exit(1 if failed else 0)


main()

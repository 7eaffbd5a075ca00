#!/usr/bin/env python3
"""Reads the version information and the icon of a Windows executable (PE32+).

    pe_resources.py EXE [ICO]

prints the fixed file and product versions and every string of the version information as
"key=value" lines, and "icons=N" with the number of icon images; with ICO, it also checks that
the executable's icon group holds exactly the images of that .ico file, byte for byte, and exits
with 1 otherwise.
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


def sections(pe):
    offset = struct.unpack_from("<I", pe, 0x3C)[0]
    assert pe[offset:offset + 4] == b"PE\0\0", "not a PE file"
    count = struct.unpack_from("<H", pe, offset + 6)[0]
    optional_size = struct.unpack_from("<H", pe, offset + 20)[0]
    table = offset + 24 + optional_size
    for i in range(count):
        name, vsize, vaddr, rsize, raddr = struct.unpack_from("<8sIIII", pe, table + 40 * i)
        yield name.rstrip(b"\0"), vaddr, vsize, raddr, rsize


def resources(pe):
    """{(type, name): data} of the first language of every resource."""
    rsrc = [s for s in sections(pe) if s[0] == b".rsrc"]
    assert rsrc, "no .rsrc section"
    _, vaddr, _, raddr, rsize = rsrc[0]
    base = raddr

    def entries(at):
        named, ids = struct.unpack_from("<HH", pe, base + at + 12)
        for i in range(named + ids):
            ident, target = struct.unpack_from("<II", pe, base + at + 16 + 8 * i)
            yield ident, target

    found = {}
    for kind, t in entries(0):
        for name, n in entries(t & 0x7FFFFFFF):
            lang_dir = n & 0x7FFFFFFF
            _, leaf = next(entries(lang_dir))
            rva, size = struct.unpack_from("<II", pe, base + leaf)
            found[(kind, name)] = pe[raddr + rva - vaddr:raddr + rva - vaddr + size]
    return found


def version_strings(data):
    """The fixed versions and the StringFileInfo strings of a VS_VERSIONINFO resource."""
    out = {}

    def block(at):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = at + length
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        pos = (key_end + 2 + 3) & ~3
        value = b""
        if value_length:
            size = value_length * 2 if kind == 1 else value_length
            value = data[pos:pos + size]
            pos = (pos + size + 3) & ~3
        children = []
        while pos < end:
            child, pos = block(pos)
            children.append(child)
            pos = (pos + 3) & ~3
        return (key, kind, value, children), end

    (key, _, fixed, children), _ = block(0)
    assert key == "VS_VERSION_INFO", key
    signature, _, fms, fls, pms, pls = struct.unpack_from("<IIIIII", fixed)
    assert signature == 0xFEEF04BD, hex(signature)
    out["FixedFileVersion"] = f"{fms >> 16}.{fms & 0xFFFF}.{fls >> 16}.{fls & 0xFFFF}"
    out["FixedProductVersion"] = f"{pms >> 16}.{pms & 0xFFFF}.{pls >> 16}.{pls & 0xFFFF}"
    for name, _, _, tables in children:
        if name != "StringFileInfo":
            continue
        for _, _, _, strings in tables:
            for skey, _, svalue, _ in strings:
                out[skey] = svalue.decode("utf-16-le").rstrip("\0")
    return out


def main():
    pe = open(sys.argv[1], "rb").read()
    res = resources(pe)
    versions = [d for (kind, _), d in res.items() if kind == RT_VERSION]
    if not versions:
        sys.exit("no version information")
    for key, value in version_strings(versions[0]).items():
        print(f"{key}={value}")
    groups = [d for (kind, _), d in res.items() if kind == RT_GROUP_ICON]
    if not groups:
        sys.exit("no icon")
    count = struct.unpack_from("<H", groups[0], 4)[0]
    print(f"icons={count}")
    if len(sys.argv) > 2:
        ico = open(sys.argv[2], "rb").read()
        ico_count = struct.unpack_from("<H", ico, 4)[0]
        wanted = []
        for i in range(ico_count):
            size, offset = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
            wanted.append(ico[offset:offset + size])
        got = []
        for i in range(count):
            ident = struct.unpack_from("<H", groups[0], 6 + 14 * i + 12)[0]
            got.append(res.get((RT_ICON, ident)))
        if got != wanted:
            sys.exit(f"the icon's {count} images are not the {ico_count} of {sys.argv[2]}")
        print("icon=the images of " + sys.argv[2].rsplit("/", 1)[-1])


if __name__ == "__main__":
    main()

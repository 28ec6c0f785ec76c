#!/usr/bin/env python3
"""Reads back what a Windows program carries: its link time stamp, its version sheet, its
manifest's assembly version and the sizes of its icon, one "key value" line each:

    timestamp 0
    fileversion 1.5.0.0
    productversion 1.5.0.0
    string FileVersion 1.05
    ...
    manifest-version 1.5.0.0
    icon-sizes 16 20 24 32 40 48 64 256

Usage: pe_resources.py PROGRAM.exe. Only the standard library; a file that is not a 64-bit
Windows program, or has no resources, is an error (exit status 2)."""
import re
import struct
import sys

RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 14, 16, 24


class Program:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        sections, self.timestamp, _, _, optional_size = struct.unpack_from("<HIIIH", data, pe + 6)
        optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise ValueError("not a 64-bit program")
        self.resource_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((rva, max(size, raw_size), raw_offset))
        if self.resource_rva == 0:
            raise ValueError("no resources")

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address %#x lies in no section" % rva)

    def resources(self):
        """(type, name, bytes) for every resource; names that are strings come as strings."""
        base = self.offset(self.resource_rva)
        found = []

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * i)
                if key & 0x80000000:
                    at = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, at)[0]
                    key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                yield key, target

        for kind, names in entries(0):
            for name, languages in entries(names & 0x7FFFFFFF):
                for _, leaf in entries(languages & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    at = self.offset(rva)
                    found.append((kind, name, self.data[at:at + size]))
        return found


def version_sheet(block):
    """The fixed numbers and the strings of a VS_VERSIONINFO block."""
    lines = []

    def walk(at, end, path):
        while at + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", block, at)
            if length == 0:
                break
            key_end = at + 6
            while block[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = block[at + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            if key == "VS_VERSION_INFO":
                signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from(
                    "<IIIIII", block, value)
                if signature != 0xFEEF04BD:
                    raise ValueError("the version sheet has no fixed file information")
                for name, high, low in (("fileversion", file_ms, file_ls),
                                        ("productversion", product_ms, product_ls)):
                    lines.append("%s %d.%d.%d.%d" % (name, high >> 16, high & 0xFFFF,
                                                     low >> 16, low & 0xFFFF))
            elif len(path) == 2 and path[0] == "StringFileInfo":
                text = block[value:value + 2 * value_length].decode("utf-16-le").rstrip("\0")
                lines.append("string %s %s" % (key, text))
            children = (value + (value_length * (2 if kind == 1 else 1)) + 3) & ~3
            if key != "VarFileInfo" and path[:1] != ["VarFileInfo"]:
                walk(children, at + length, path + [key] if key != "VS_VERSION_INFO" else path)
            at = (at + length + 3) & ~3

    walk(0, len(block), [])
    return lines


def main(argv):
    if len(argv) != 2:
        print("usage: pe_resources.py PROGRAM.exe", file=sys.stderr)
        return 2
    try:
        with open(argv[1], "rb") as source:
            program = Program(source.read())
        lines = ["timestamp %d" % program.timestamp]
        resources = program.resources()
        for kind, _, block in resources:
            if kind == RT_VERSION:
                lines += version_sheet(block)
        for kind, _, block in resources:
            if kind == RT_MANIFEST:
                match = re.search(rb'<assemblyIdentity[^>]*\sversion="([^"]*)"', block)
                lines.append("manifest-version %s" % (match.group(1).decode() if match else "none"))
        for kind, _, block in resources:
            if kind == RT_GROUP_ICON:
                count = struct.unpack_from("<H", block, 4)[0]
                sizes = [block[6 + 14 * i] or 256 for i in range(count)]
                lines.append("icon-sizes " + " ".join(str(size) for size in sizes))
    except (OSError, ValueError, struct.error) as problem:
        print("pe_resources.py: %s: %s" % (argv[1], problem), file=sys.stderr)
        return 2
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

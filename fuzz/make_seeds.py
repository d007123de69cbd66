#!/usr/bin/env python3
"""Makes the fuzz targets' seed inputs in fuzz/seeds/<target>/: small archives made by the peers of
.ci/packages from a tiny tree, raw streams cut out of them for the decoder targets, and a few inputs
written here byte by byte where no peer writes the format. Run it again after changing it and commit
the result; ./dev fuzz starts every run from these seeds."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "seeds")
LHA_ARCHIVES = os.path.join(HERE, "..", "engine", "formats", "lha", "testdata")


def run(argv, cwd):
    subprocess.run(argv, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def make_tree(root):
    """Two short files (one that compresses well), a folder, a symbolic and a hard link."""
    os.makedirs(os.path.join(root, "docs"))
    with open(os.path.join(root, "a.txt"), "w") as f:
        f.write("first file\n")
    with open(os.path.join(root, "docs", "b.txt"), "w") as f:
        f.write("repeated line of text\n" * 40)
    os.symlink("a.txt", os.path.join(root, "link"))
    os.link(os.path.join(root, "a.txt"), os.path.join(root, "hard"))


def cut_arj_members(archive):
    """The decoder target's input of every ARJ member: method, original size (3 bytes), data."""
    data, at, inputs = read(archive), 0, []
    first = True
    while at + 4 <= len(data) and data[at:at + 2] == b"\x60\xea":
        size = struct.unpack_from("<H", data, at + 2)[0]
        if size == 0:
            break
        header = data[at + 4:at + 4 + size]
        at += 4 + size + 4
        while True:  # extended headers, each with its CRC
            extended = struct.unpack_from("<H", data, at)[0]
            at += 2
            if extended == 0:
                break
            at += extended + 4
        if first:  # the archive's main header carries no data
            first = False
            continue
        method = header[5]
        packed, original = struct.unpack_from("<II", header, 12)
        inputs.append(bytes([method]) + struct.pack("<I", min(original, 0xFFFFFF))[:3] + data[at:at + packed])
        at += packed
    return inputs


def cut_zip_member(archive, name):
    """The compressed bytes of one ZIP member."""
    with zipfile.ZipFile(archive) as z:
        info = z.getinfo(name)
    data = read(archive)
    at = info.header_offset
    name_length, extra_length = struct.unpack_from("<HH", data, at + 26)
    start = at + 30 + name_length + extra_length
    return data[start:start + info.compress_size]


def rar4_block(kind, flags, rest):
    body = bytes([kind]) + struct.pack("<HH", flags, 7 + len(rest)) + rest
    return struct.pack("<H", zlib.crc32(body) & 0xFFFF) + body


def stored_rar4(name, content):
    rest = struct.pack("<IIBII", len(content), len(content), 3, zlib.crc32(content), 0x5A8E3000)
    rest += bytes([29, 0x30]) + struct.pack("<HI", len(name), 0o100644) + name
    return (b"Rar!\x1a\x07\x00" + rar4_block(0x73, 0, bytes(6)) + rar4_block(0x74, 0x8000, rest) + content +
            rar4_block(0x7B, 0x4000, b""))


def vint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def rar5_header(fields):
    sized = vint(len(fields)) + fields
    return struct.pack("<I", zlib.crc32(sized)) + sized


def rar5_file(name, content, mode=0o100644, extra=b""):
    flags = 0x0002 | (0x0001 if extra else 0)
    return (vint(2) + vint(flags) + (vint(len(extra)) if extra else b"") + vint(len(content)) + vint(0x0006) +
            vint(len(content)) + vint(mode) + struct.pack("<II", 1700000000, zlib.crc32(content)) + vint(0) +
            vint(1) + vint(len(name)) + name + extra)


def stored_rar5(*files):
    main = vint(1) + vint(0) + vint(0)
    end = vint(5) + vint(0) + vint(0)
    body = b"".join(rar5_header(rar5_file(*file)) + file[1] for file in files)
    return b"Rar!\x1a\x07\x01\x00" + rar5_header(main) + body + rar5_header(end)


def rar5_link(kind, target):
    record = vint(5) + vint(kind) + vint(0) + vint(len(target)) + target
    return vint(len(record)) + record


def main():
    work = tempfile.mkdtemp(prefix="parvel-seeds-")
    try:
        tree = os.path.join(work, "tree")
        make_tree(tree)
        seeds = {}

        def peer(target, seed, argv, output):
            run(argv, tree)
            seeds.setdefault(target, {})[seed] = read(os.path.join(work, output))

        # TAR in the three layouts the readers meet, and GZIP with and without a stored name.
        for layout in ("ustar", "pax", "gnutar"):
            peer("tar_extract_fuzz", layout + ".tar",
                 ["bsdtar", "-b", "1", "--format", layout, "-cf", "../" + layout + ".tar", "."], layout + ".tar")
        run(["gzip", "-k", "-9", "-n", "docs/b.txt"], tree)
        shutil.move(os.path.join(tree, "docs", "b.txt.gz"), os.path.join(work, "plain.gz"))
        run(["gzip", "-k", "-f", "-N", "a.txt"], tree)
        shutil.move(os.path.join(tree, "a.txt.gz"), os.path.join(work, "named.gz"))
        seeds["gztar_header_fuzz"] = {
            "plain.gz": read(os.path.join(work, "plain.gz")),
            "named.gz": read(os.path.join(work, "named.gz")),
            "ustar.tar": seeds["tar_extract_fuzz"]["ustar.tar"],
        }

        # Cabinets stored and MSZIP-compressed.
        peer("cab_adapter_fuzz", "stored.cab", ["gcab", "-c", "../stored.cab", "a.txt", "docs/b.txt"], "stored.cab")
        peer("cab_adapter_fuzz", "mszip.cab", ["gcab", "-cz", "../mszip.cab", "a.txt", "docs/b.txt"], "mszip.cab")
        # Written here: a stored cabinet whose first folder's first block says it goes on in a next
        # cabinet that is not there, so the library reads on from a closed handle; then a sound folder.
        seeds["cab_adapter_fuzz"]["split_block.cab"] = bytes.fromhex(
            "4d53434600000000d40000000000000034000000000000000301020003000000341200007600000007000000"
            "c7000000010000000c000000000000000000215a656c2000612e747874000d0000000c0000000000215a656c"
            "2000622e7478740005000000000000000100215a656c20007a2e74787400000000000400000066697273000000"
            "000400040074206d6500000000040004006d62657200000000040004007365636f00000000040004006e64206d"
            "0000000004000400656d62650000000001000100720000000005000500736f756e64")

        # A compiled-help file of two pages.
        help_dir = os.path.join(work, "help")
        os.makedirs(help_dir)
        for page in ("index.html", "two.html"):
            with open(os.path.join(help_dir, page), "w") as f:
                f.write("<html><body><p>" + page + " " + "text " * 30 + "</p></body></html>\n")
        with open(os.path.join(help_dir, "help.hhp"), "w") as f:
            f.write("[OPTIONS]\nCompiled file=help.chm\nDefault topic=index.html\nTitle=Help\n\n"
                    "[FILES]\nindex.html\ntwo.html\n")
        run(["chmcmd", "help.hhp"], help_dir)
        seeds["chm_directory_fuzz"] = {"two_pages.chm": read(os.path.join(help_dir, "help.chm"))}

        # ARJ archives of three methods, and their members as raw decoder input.
        for method in ("0", "1", "4"):
            peer("arj_reader_fuzz", "m" + method + ".arj",
                 ["arj", "a", "-y", "-m" + method, "../m" + method + ".arj", "a.txt", "docs/b.txt"],
                 "m" + method + ".arj")
        for method in ("1", "4"):
            for index, member in enumerate(cut_arj_members(os.path.join(work, "m" + method + ".arj"))):
                seeds.setdefault("arj_decoder_fuzz", {})["m%s_%d" % (method, index)] = member

        # ZIP archives: deflated, stored, ZipCrypto, AES and Deflate64, for both ZIP readers.
        peer("unzip_directory_fuzz", "deflate.zip", ["zip", "-q", "-r", "../deflate.zip", "."], "deflate.zip")
        peer("unzip_directory_fuzz", "stored.zip", ["zip", "-q", "-0", "-r", "../stored.zip", "a.txt", "docs"],
             "stored.zip")
        peer("unzip_directory_fuzz", "zipcrypto.zip",
             ["zip", "-q", "-P", "password", "../zipcrypto.zip", "a.txt", "docs/b.txt"], "zipcrypto.zip")
        peer("unzip_directory_fuzz", "aes.zip",
             ["7zz", "a", "-tzip", "-mem=AES256", "-ppassword", "../aes.zip", "a.txt", "docs/b.txt"], "aes.zip")
        peer("unzip_directory_fuzz", "deflate64.zip",
             ["7zz", "a", "-tzip", "-mm=Deflate64", "../deflate64.zip", "docs/b.txt"], "deflate64.zip")
        seeds["sfx_reader_fuzz"] = {name: seeds["unzip_directory_fuzz"][name]
                                    for name in ("deflate.zip", "stored.zip", "zipcrypto.zip")}

        # The inflater: the first byte picks Deflate64, the rest is the raw stream.
        text = read(os.path.join(tree, "docs", "b.txt"))
        raw = zlib.compressobj(9, zlib.DEFLATED, -15)
        seeds["unzip_inflate64_fuzz"] = {
            "deflate": b"\x00" + raw.compress(text) + raw.flush(),
            "deflate64": b"\x01" + cut_zip_member(os.path.join(work, "deflate64.zip"), "docs/b.txt"),
        }

        # No peer writes shrink, reduce or implode: the first byte picks the decoder, two the size.
        seeds["unzip_old_methods_fuzz"] = {
            "shrink": b"\x00\x00\x01" + bytes(range(0x41, 0x61)),
            "reduce": b"\x05\x00\x01" + b"\x90\x41\x42\x43\x44" * 8,
            "explode": b"\x0e\x00\x01" + bytes([0x02, 0x42, 0x24, 0x00, 0x13, 0x61, 0x62]) * 6,
        }

        # LZX: window, reset interval and output length, then a verbatim and an uncompressed block head.
        seeds["chm_lzx_fuzz"] = {
            "verbatim": b"\x01\x00\x00\x10" + bytes([0x00, 0x30, 0x00, 0x80]) + bytes(range(64)),
            "uncompressed": b"\x00\x01\x00\x08" + bytes([0x00, 0x60, 0x00, 0x40]) + bytes(12) + b"plain text" * 4,
        }

        # LHA: the archives of the LHA tests (levels 0 to 2), for the header walk and the decoders.
        lha = {name: read(os.path.join(LHA_ARCHIVES, name)) for name in sorted(os.listdir(LHA_ARCHIVES))}
        seeds["lha_header_fuzz"] = lha
        seeds["lha_decoder_fuzz"] = lha

        # RAR: no peer writes one; stored archives of both versions, and RAR 5 links.
        seeds["rar_headers_fuzz"] = {
            "stored4.rar": stored_rar4(b"a.txt", b"first file\n"),
            "stored5.rar": stored_rar5((b"a.txt", b"first file\n")),
            "links5.rar": stored_rar5((b"a.txt", b"first file\n"),
                                      (b"alias", b"", 0o120777, rar5_link(1, b"a.txt")),
                                      (b"hard", b"", 0o100644, rar5_link(4, b"a.txt"))),
        }

        # The settings store's file with every kind of value.
        seeds["reg_text_fuzz"] = {"store.reg": (
            "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Parvel]\n@=\"default\"\n"
            "\"Runtimes\"=dword:0000001a\n\"Folder\"=\"/home/ann/\\\"q\\\" \\\\ x\"\n\"State\"=hex:01,ab,\\\n  ff\n"
            "\"Lines\"=hex(1):41,00,0a,00,00,00\n\"Multi\"=hex(7):61,00,00,00\n\n"
            "[HKEY_CURRENT_USER\\Software\\Parvel\\Empty]\n\n; end of the Parvel settings\n").encode()}

        # Edits of the large sound member the two-thread test target builds itself: none, a byte at the
        # middle (where the second decoder starts looking), one in the trailer, and a cut at three quarters.
        seeds["gzip_ahead_fuzz"] = {"sound": b"", "middle": bytes([0x80, 0x00, 0x00, 0x10]),
                                    "trailer": bytes([0xFF, 0xFF, 0xF0, 0x01]), "cut": bytes([0x80])}

        # Time zone files with changes on the whole and on the half hour, and a rule alone.
        seeds["zone_file_fuzz"] = {"Berlin": read("/usr/share/zoneinfo/Europe/Berlin"),
                                   "Lord_Howe": read("/usr/share/zoneinfo/Australia/Lord_Howe"),
                                   "rule.txt": b"CET-1CEST,M3.5.0,M10.5.0/3"}

        # A plain task information file: each record's length, then its text.
        def task_record(text):
            return struct.pack("<I", len(text)) + text
        seeds["task_file_fuzz"] = {"plain.task_info.txt": b"".join(task_record(r) for r in (
            b"PRJ_TAG = _QUORLIX_SECURE_TASK_FILE_INFO_", b"ZIP_TASK_NAME = nightly", b"ZIP_OPERATION = 0",
            b"ZIP_CREATE_NEW = 1", b"ZIP_DELETE_FILES_AFTER_ARCHIVING = 0", b"ZIP_WORKING_FILE_NAME = /tmp/a.zip",
            b"ZIP_ORIGINAL_FILES_LIST = \"/tmp/a b.txt\" ", b"ZIP_LOG_FILE_NAME = KelvaskInfo.log"))}

        shutil.rmtree(SEEDS, ignore_errors=True)
        for target, files in sorted(seeds.items()):
            os.makedirs(os.path.join(SEEDS, target))
            for name, data in sorted(files.items()):
                with open(os.path.join(SEEDS, target, name), "wb") as f:
                    f.write(data)
            print("%-24s %d seeds, %d bytes" % (target, len(files), sum(len(d) for d in files.values())))
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())

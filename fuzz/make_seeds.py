#!/usr/bin/env python3
"""Seed corpora of the fuzz targets: the logs of the test fixture writers, burst lists laid
out as fuzz_burstlist.cpp reads its input, the maths libraries of corpus/umlib, and the older
loggers' downloads laid out as fuzz_legacy.cpp reads its input, and KPD blocks of many runs.

    make_seeds.py FOLDER   # writes FOLDER/TARGET for fuzz_wnlog_header, fuzz_kpo, fuzz_burstlist,
                           # fuzz_vmf_open, fuzz_umlib, fuzz_legacy, fuzz_kpd_block, fuzz_gpstrack
                           # fuzz_ort, fuzz_ecu_log and fuzz_tableclipboard
"""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")


def fixture_logs(command, script, pattern, target):
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([sys.executable, os.path.join(FIXTURES, script), command, scratch], check=True)
        for path in glob.glob(os.path.join(scratch, pattern)):
            # Large logs slow every run without adding paths through the header.
            if os.path.getsize(path) <= 64 * 1024:
                shutil.copy(path, target)


def burst_seed(fields, numerator, denominator, start, records, stored_size=None):
    """fields: (width, selector) pairs, selector 0 time, 1 offset, 2 padding."""
    blob = b""
    for timestamp, offset in records:
        for width, selector in fields:
            value = (timestamp, offset, 0xA5A5A5A5A5A5A5A5)[selector]
            blob += (value & ((1 << (8 * width)) - 1)).to_bytes(width, "little")
    head = bytes([len(fields) - 1]) + b"".join(bytes([w, s]) for w, s in fields)
    head += struct.pack("<IIQI", numerator, denominator, start,
                        len(blob) if stored_size is None else stored_size)
    head += struct.pack("<QQQ", 3, 250000, 2**63 - 1)
    return head + blob


def burst_lists(target):
    sorted_records = [(k * 1000, k * 3) for k in range(40)]
    seeds = {
        "plain": burst_seed([(4, 0), (4, 1)], 1, 1000000, 0, sorted_records),
        "offset_first": burst_seed([(2, 1), (8, 0)], 1, 1000, 77, sorted_records),
        "padded": burst_seed([(5, 0), (3, 2), (1, 1)], 3, 7, 5, sorted_records[:9]),
        "unsorted": burst_seed([(8, 0), (8, 1)], 1, 32768, 0, [(9, 1), (3, 0), (7, 7), (1, 2)]),
        "short_size": burst_seed([(4, 0), (4, 1)], 1, 1000, 0, sorted_records, stored_size=13),
        "many": burst_seed([(3, 0), (2, 1)], 1, 1000, 0, [(k * 10, k) for k in range(1200)]),
    }
    for name, data in seeds.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(data)


def legacy_downloads(target):
    """The older loggers' downloads behind fuzz_legacy.cpp's reader byte and part lengths."""
    def part(data):
        return struct.pack("<H", len(data)) + data

    with tempfile.TemporaryDirectory() as scratch:
        for family in ("mz90", "rk1", "rk99", "rk2"):
            subprocess.run([sys.executable, os.path.join(FIXTURES, "make_legacy.py"), family, scratch],
                           check=True)

        def read(name):
            with open(os.path.join(scratch, name), "rb") as source:
                return source.read()

        seeds = {
            "mz90": b"\x00" + read("mz90.log"),
            "rk1": b"\x01" + part(read("rk1_setup.bin")) + read("rk1_data.bin"),
            "rk99": b"\x02" + read("card.img"),
            "rk2": b"\x03" + part(read("rk2_info.txt")) + part(read("rk2_kvtp.bin")) + read("rk2_logf.bin"),
        }
    for name, data in seeds.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(data)


def kpd_blocks(target):
    """One short block under more run numbers than one processor of fuzz_kpd_block takes."""
    for run in range(1, 1101):
        with open(os.path.join(target, "run%04d" % run), "wb") as out:
            out.write(struct.pack("<H", run) + b"\x00\x01\xf4\x0a")


GPS_TRACKS = {
    "gpx10.gpx": b'<?xml version="1.0"?>\n<gpx version="1.0"><name>A &amp; B</name>'
                 b'<wpt lat="47.5" lon="8.25"><ele>410</ele><name><![CDATA[Start]]></name></wpt>'
                 b'<rte><name>R</name><rtept lat="1" lon="2"/></rte></gpx>\n',
    "gpx11.gpx": b'\xef\xbb\xbf<?xml version="1.0" encoding="UTF-8"?><!DOCTYPE gpx>'
                 b'<gpx version="1.1"><metadata><name>M</name><time>t</time></metadata><!-- c -->'
                 b"<trk><name>T</name><trkseg><trkpt lat='1.5' lon='-2e1'><ele> 3 </ele></trkpt>"
                 b'</trkseg></trk></gpx>',
    "track.kml": b'<kml><Document><name>D</name><Folder><Placemark><name>P</name><Point>'
                 b'<coordinates>8.5,47.3,410</coordinates></Point></Placemark><Placemark>'
                 b'<LineString><coordinates>\n 1,2\n 3,4,5\n</coordinates></LineString></Placemark>'
                 b'</Folder></Document></kml>',
    "utf16.gpx": b'\xff\xfe' + '<gpx><name>\u00e9</name></gpx>'.encode('utf-16-le'),
}


def gps_tracks(target):
    for name, data in GPS_TRACKS.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(data)


MATH_SCRIPTS = {
    "sum.txt": b"'A' + 'B' * 0x2",
    "if.txt": b"if('A' < 3.5, 'T', floor('B' / 0.1))",
    "shifts.txt": b"(('A' << 3) >> 0x2) & 0xFF | ~'A'",
    "calls.txt": b"rational1('A', 2, 1, 0, 1) + min('A', 0x3) + abs(-'A') + raw('T') + sgn('A')",
    "input.txt": b"#kpd-force-compile\n$0 + $1; 'M'",
}


def math_scripts(target):
    for name, data in MATH_SCRIPTS.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(data)


def ort_definitions(target):
    """The definitions of make_ort.py in every form, those with a signature field saved unsigned
    (zeros), so that mutated seeds reach the records instead of stopping at the signature."""
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([sys.executable, os.path.join(FIXTURES, "make_ort.py"), "definitions", scratch,
                        "00" * 16], check=True)
        subprocess.run([sys.executable, os.path.join(FIXTURES, "make_ort.py"), "old-definitions", scratch],
                       check=True)
        for path in glob.glob(os.path.join(scratch, "*.ort")):
            with open(path, "rb") as source:
                data = bytearray(source.read())
            if os.path.basename(path) >= "definition_331":
                data[64:96] = bytes(32)
            with open(os.path.join(target, os.path.basename(path)), "wb") as seed:
                seed.write(bytes(data))


A2L_IMPORTS = {
    "xcp.a2l": b"""ASAP2_VERSION 1 61
/begin PROJECT P "p"
 /begin MODULE M "m"
  /begin MOD_COMMON "" BYTE_ORDER MSB_FIRST /end MOD_COMMON
  /begin MOD_PAR "" SYSTEM_CONSTANT "K" "sysc(L)*2" SYSTEM_CONSTANT "L" "sysc(K)" /end MOD_PAR
  /begin IF_DATA XCP /begin PROTOCOL_LAYER 1 2 3 4 5 6 7 8 9 10 11 ADDRESS_GRANULARITY_WORD /end PROTOCOL_LAYER
   /begin DAQ 0 /begin XCP_ON_CAN 0x100 CAN_ID_MASTER 0x800007E0 CAN_ID_SLAVE 0x7E1 BAUDRATE 500000
   /end XCP_ON_CAN /end DAQ /end IF_DATA
  /begin COMPU_METHOD R "" RAT_FUNC "%8.3" "V" COEFFS 1 2 0 0 0 1 /end COMPU_METHOD
  /begin COMPU_METHOD F "" FORM "%.2" "" /begin FORMULA "X*sysc(K)+1" /end FORMULA /end COMPU_METHOD
  /begin COMPU_METHOD T "" TAB_VERB "%2.0" "" COMPU_TAB_REF V /end COMPU_METHOD
  /begin COMPU_VTAB_RANGE V "" 1 0 1 "a" DEFAULT_VALUE "x" /end COMPU_VTAB_RANGE
  /begin MEASUREMENT a "" UWORD R 0 0 -10 10 ECU_ADDRESS 0x10 BYTE_ORDER MSB_FIRST_MSW_LAST /end MEASUREMENT
  /begin MEASUREMENT v "" UWORD F 0 0 0 1 /begin VIRTUAL a /end VIRTUAL /end MEASUREMENT
  /begin MEASUREMENT b "" SBYTE T 0 0 0 1 BIT_MASK 0xF0
   /begin BIT_OPERATION LEFT_SHIFT 2 RIGHT_SHIFT 5 SIGN_EXTEND /end BIT_OPERATION /end MEASUREMENT
 /end MODULE
/end PROJECT
""",
    "ccp.a2l": b"""ASAP2_VERSION 1 50
/begin PROJECT P ""
 /begin MODULE C ""
  /begin IF_DATA ASAP1B_CCP /begin TP_BLOB 0x201 0x100 0x6F0 0x6F1 3 BAUDRATE 250000 /end TP_BLOB /end IF_DATA
  /begin COMPU_METHOD L "" LINEAR "%6.2" "" COEFFS_LINEAR 0.5 -4 /end COMPU_METHOD
  /begin MEASUREMENT m "" UWORD L 0 0 0 100 ECU_ADDRESS 0x20
   /begin IF_DATA ASAP1B_CCP /begin KP_BLOB 0x1 0x4000 2 /end KP_BLOB /end IF_DATA /end MEASUREMENT
 /end MODULE
/end PROJECT
""",
}


def a2l_imports(target):
    for name, data in A2L_IMPORTS.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(data)
    # Whole files with every link, byte order, data type and conversion method.
    for seed in (1, 2):
        with tempfile.TemporaryDirectory() as scratch:
            subprocess.run([sys.executable, os.path.join(FIXTURES, "make_a2l.py"), "import", scratch, str(seed)],
                           check=True)
            shutil.copy(os.path.join(scratch, "import.a2l"), os.path.join(target, "generated%d.a2l" % seed))


ECU_IDENTITIES = {
    "ort.json": b'{"Name":"ECU1","Version":"1.2","ModelBuildID":"b","ModelVersion":[{"n":"a","v":"1"}]}',
    "a2l.json": b'{"Path":"/d/cal.a2l","FileName":"cal","DefinitionType":"A2L","FileSha1":"00",'
                b'"ProjectName":"P_v1","EPK":"K","ADDR_EPK":4096}',
    "xcp.json": b'{"IsXcpConnect":true,"XcpStationID":"S","EPK":"K","AccessLevel":"Tuner"}',
}


def ecu_identities(target):
    for name, data in ECU_IDENTITIES.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(data)


def ecu_logs(target):
    for layout in ("v1", "v2", "v3", "v4wrap", "v5loop", "v6", "v7", "qz80", "qz80ecc", "qz80runs"):
        path = os.path.join(target, layout + ".bin")
        subprocess.run([sys.executable, os.path.join(FIXTURES, "make_ecu_log.py"), layout, path], check=True)
        os.remove(path + ".txt")


def table_clipboards(target):
    """A 2 x 3 snapshot with two selected cells in the private form (first byte even) and two
    texts (first byte odd), laid out as fuzz_tableclipboard.cpp reads its input."""
    columns, rows = 3, 2
    values = [float(v) for v in range(columns * rows)]
    weights = [1.0, 0.0, 0.0, 0.0, 0.0, 1.0]
    body = struct.pack("<iQQI", 0, columns, rows, len(values)) + struct.pack("<%df" % len(values), *values)
    body += struct.pack("<IIdI", columns, rows, 0.0, len(weights)) + struct.pack("<%df" % len(weights), *weights)
    body += struct.pack("<I", 2) + struct.pack("<iiii", 0, 0, 1, 2) + struct.pack("<iiii", 0, 0, 1, 2)
    seeds = {"private.bin": b"\x00" + body,
             "text.txt": b"\x01" + b"1\t2\t3\t\r\n4\tx\t6\t\r\n",
             "ragged.txt": b"\x01" + b" 1.5e3 \n\n\t-2\n"}
    for name, data in seeds.items():
        with open(os.path.join(target, name), "wb") as out:
            out.write(data)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = {name: os.path.join(argv[1], "fuzz_" + name)
              for name in ("wnlog_header", "kpo", "burstlist", "umlib", "vmf_open", "legacy", "kpd_block",
                           "gpstrack", "mathcompile", "ort", "a2limport", "ecu_identity", "ecu_log", "tableclipboard")}
    for path in folder.values():
        os.makedirs(path, exist_ok=True)
    fixture_logs("wnlog", "make_wnlog.py", "*.wnlog", folder["wnlog_header"])
    fixture_logs("kpo", "make_containers.py", "*.kpo", folder["kpo"])
    burst_lists(folder["burstlist"])
    fixture_logs("basic", "make_vmf.py", "*.vmf", folder["vmf_open"])
    for path in glob.glob(os.path.join(HERE, "corpus", "umlib", "*")):
        shutil.copy(path, folder["umlib"])
    legacy_downloads(folder["legacy"])
    kpd_blocks(folder["kpd_block"])
    gps_tracks(folder["gpstrack"])
    math_scripts(folder["mathcompile"])
    ort_definitions(folder["ort"])
    a2l_imports(folder["a2limport"])
    ecu_identities(folder["ecu_identity"])
    ecu_logs(folder["ecu_log"])
    table_clipboards(folder["tableclipboard"])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

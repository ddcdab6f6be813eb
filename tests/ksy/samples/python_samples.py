#!/usr/bin/python3
"""Sample files written by Python's modules and Debian's Python libraries (scapy, dnspython,
pyshp, mutagen, bson, msgpack, websockets): python_samples.py OUTDIR GROUP...

Writes OUTDIR/<format id>/<name> and prints one `definition<TAB>sample` row per file, both paths
relative (to the gallery root and to OUTDIR). Inputs and timestamps are fixed; only TLS greetings
carry fresh randomness, as they must.
"""

import io
import pickle
import ssl
import sys
import wave
import warnings
from pathlib import Path

OUT = Path(sys.argv[1])
ROWS = []
FIXED_TIME = 1700000000


def write(format_id, name, data, *definitions):
    d = OUT / format_id
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data)
    for ksy in definitions:
        ROWS.append((ksy, "%s/%s" % (format_id, name)))


def tone(n, period, amplitude, offset=0):
    """n samples of a triangle wave: audio content that is the same on every run."""
    return [offset + amplitude * (abs((i % period) - period // 2) * 4 // period - 1) for i in range(n)]


# ---------------------------------------------------------------- audio
def audio():
    for name, channels, width, rate in (("mono_8bit.wav", 1, 1, 8000), ("stereo_16bit.wav", 2, 2, 22050)):
        buf = io.BytesIO()
        with wave.open(buf, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(width)
            w.setframerate(rate)
            if width == 1:
                frames = bytes(v & 0xFF for v in tone(400 * channels, 40, 100, 128))
            else:
                frames = b"".join(v.to_bytes(2, "little", signed=True) for v in tone(400 * channels, 64, 12000))
            w.writeframes(frames)
        write("wav", name, buf.getvalue(), "media/wav.ksy", "common/riff.ksy")

    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        import sunau
    buf = io.BytesIO()
    w = sunau.open(buf, "wb")
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(8000)
    w.writeframes(b"".join(v.to_bytes(2, "big", signed=True) for v in tone(300, 50, 9000)))
    w.close()
    write("au", "pcm16.au", buf.getvalue(), "media/au.ksy")


# ---------------------------------------------------------------- serialisations
def serialisations():
    value = {"name": "sample", "n": 42, "neg": -7, "big": 2 ** 40, "f": 1.25,
             "list": [1, "two", None, True], "bytes": b"\x00\x01\xff", "nested": {"k": (1, 2)}}
    for protocol in (0, 2, 4, 5):
        write("python_pickle", "protocol%d.pickle" % protocol, pickle.dumps(value, protocol=protocol),
              "serialization/python_pickle.ksy")

    import msgpack
    write("msgpack", "map.msgpack", msgpack.packb(
        {"name": "sample", "n": 42, "neg": -70000, "big": 2 ** 40, "f": 1.25, "list": [1, None, True, False],
         "bin": b"\x00\xff", "long string": "x" * 40}), "serialization/msgpack.ksy")
    write("msgpack", "array.msgpack", msgpack.packb([1, -1, 300, -300, 70000, 2 ** 33, 0.5, "s", [], {}]),
          "serialization/msgpack.ksy")
    write("msgpack", "int.msgpack", msgpack.packb(-123456789), "serialization/msgpack.ksy")

    import bson
    import datetime
    write("bson", "document.bson", bson.encode(
        {"name": "sample", "n": 42, "big": 2 ** 40, "f": 1.25, "flag": True, "none": None,
         "list": [1, "two", 3.0], "sub": {"a": 1}, "bin": bson.Binary(b"\x01\x02"),
         "id": bson.ObjectId("0123456789abcdef01234567"),
         "when": datetime.datetime(2023, 11, 14, 22, 13, 20, tzinfo=datetime.timezone.utc)}),
          "serialization/bson.ksy")
    write("bson", "small.bson", bson.encode({"x": "y"}), "serialization/bson.ksy")


# ---------------------------------------------------------------- network
def network():
    from scapy.all import Ether, IP, IPv6, TCP, UDP, ICMP, Dot1Q, Raw, DNS, DNSQR, wrpcap
    from scapy.layers.rtp import RTP
    from scapy.contrib.automotive import someip

    def raw(p):
        return bytes(p)

    mac = dict(src="02:00:00:00:00:01", dst="02:00:00:00:00:02")
    tcp4 = Ether(**mac) / IP(src="192.0.2.1", dst="198.51.100.7", id=1, ttl=64) / \
        TCP(sport=40000, dport=80, seq=1000, ack=0, flags="S", options=[("MSS", 1460), ("NOP", None), ("WScale", 7)])
    udp6 = Ether(**mac) / IPv6(src="2001:db8::1", dst="2001:db8::2", hlim=64) / UDP(sport=5353, dport=53) / \
        DNS(id=7, rd=1, qd=DNSQR(qname="example.org"))
    vlan = Ether(**mac) / Dot1Q(vlan=12) / IP(src="10.0.0.1", dst="10.0.0.2", id=2) / ICMP(id=1, seq=1) / Raw(b"ping")
    http = Ether(**mac) / IP(src="192.0.2.1", dst="198.51.100.7", id=3) / \
        TCP(sport=40000, dport=80, seq=1001, ack=5000, flags="PA") / Raw(b"GET / HTTP/1.0\r\n\r\n")

    write("ethernet_frame", "ipv4_tcp.bin", raw(tcp4), "network/ethernet_frame.ksy")
    write("ethernet_frame", "ipv6_udp.bin", raw(udp6), "network/ethernet_frame.ksy")
    write("ethernet_frame", "vlan_icmp.bin", raw(vlan), "network/ethernet_frame.ksy")

    write("ipv4_packet", "tcp_syn.bin", raw(tcp4[IP]), "network/ipv4_packet.ksy")
    write("ipv4_packet", "udp_with_options.bin",
          raw(IP(src="192.0.2.9", dst="192.0.2.10", id=9, options=b"\x01\x01\x01\x00") / UDP(sport=1, dport=2) / Raw(b"data")),
          "network/ipv4_packet.ksy")
    write("ipv4_packet", "icmp_echo.bin", raw(vlan[IP]), "network/ipv4_packet.ksy")

    write("ipv6_packet", "udp_dns.bin", raw(udp6[IPv6]), "network/ipv6_packet.ksy")
    write("ipv6_packet", "tcp.bin", raw(IPv6(src="2001:db8::a", dst="2001:db8::b") / TCP(sport=443, dport=50000, flags="SA")),
          "network/ipv6_packet.ksy")

    write("tcp_segment", "syn_options.bin", raw(tcp4[TCP]), "network/tcp_segment.ksy")
    write("tcp_segment", "http_request.bin", raw(http[TCP]), "network/tcp_segment.ksy")

    write("udp_datagram", "dns_query.bin", raw(udp6[UDP]), "network/udp_datagram.ksy")
    write("udp_datagram", "empty.bin", raw(UDP(sport=9, dport=9)), "network/udp_datagram.ksy")

    write("icmp_packet", "echo_request.bin", raw(vlan[ICMP]), "network/icmp_packet.ksy")
    write("icmp_packet", "port_unreachable.bin",
          raw(ICMP(type=3, code=3) / IP(src="192.0.2.1", dst="192.0.2.2", id=4) / UDP(sport=1000, dport=2000)),
          "network/icmp_packet.ksy")
    write("icmp_packet", "echo_reply.bin", raw(ICMP(type=0, id=5, seq=9) / Raw(b"0123456789")), "network/icmp_packet.ksy")

    write("rtp_packet", "pcmu.bin", raw(RTP(version=2, payload_type=0, sequence=17, timestamp=160, sourcesync=0x1234) /
                                        Raw(bytes(range(160)))), "network/rtp_packet.ksy")
    write("rtp_packet", "marker_csrc.bin", raw(RTP(version=2, marker=1, payload_type=96, sequence=65535, timestamp=2 ** 32 - 1,
                                                   sourcesync=1, sync=[7, 8]) / Raw(b"xyz")), "network/rtp_packet.ksy")

    write("some_ip", "request.bin", raw(someip.SOMEIP(srv_id=0x1234, sub_id=0, method_id=0x421, client_id=0x10,
                                                      session_id=1, msg_type=0) / Raw(b"\x00\x01\x02\x03")),
          "network/some_ip/some_ip.ksy")
    sd = someip.SD()
    sd.set_entryArray([someip.SDEntry_Service(type=1, srv_id=0x1234, inst_id=1, major_ver=1, ttl=3, minor_ver=0)])
    sd.set_optionArray([someip.SDOption_IP4_EndPoint(addr="192.0.2.5", l4_proto=0x11, port=30509)])
    write("some_ip", "service_discovery.bin", raw(someip.SOMEIP(srv_id=0xFFFF, method_id=0x8100, msg_type=2,
                                                                 client_id=0, session_id=1) / sd),
          "network/some_ip/some_ip.ksy")

    import dns.message
    import dns.rrset
    query = dns.message.make_query("example.org", "A", id=4660)
    write("dns_packet", "query.bin", query.to_wire(), "network/dns_packet.ksy")
    reply = dns.message.make_response(query)
    reply.answer.append(dns.rrset.from_text("example.org.", 300, "IN", "A", "192.0.2.80", "192.0.2.81"))
    write("dns_packet", "response.bin", reply.to_wire(), "network/dns_packet.ksy")

    packets = [tcp4, udp6, vlan, http]
    for i, p in enumerate(packets):
        p.time = FIXED_TIME + i / 4
    for name, nano in (("ethernet.pcap", False), ("ethernet_nanoseconds.pcap", True)):
        path = OUT / "pcap" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        wrpcap(str(path), packets, nano=nano)
        ROWS.append(("network/pcap.ksy", "pcap/" + name))


def tls():
    """The handshake message of a ClientHello, as OpenSSL sends it, without its two headers."""
    for name, top in (("tls13.bin", ssl.TLSVersion.TLSv1_3), ("tls12.bin", ssl.TLSVersion.TLSv1_2)):
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
        ctx.maximum_version = top
        ctx.set_alpn_protocols(["h2", "http/1.1"])
        incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
        conn = ctx.wrap_bio(incoming, outgoing, server_hostname="example.org")
        try:
            conn.do_handshake()
        except ssl.SSLWantReadError:
            pass
        record = outgoing.read()
        # record: type 22, version, length; handshake: type 1, 24-bit length
        assert record[0] == 22 and record[5] == 1, "not a ClientHello"
        length = int.from_bytes(record[6:9], "big")
        write("tls_client_hello", name, record[9:9 + length], "network/tls_client_hello.ksy")


# ---------------------------------------------------------------- geodata
def shapes():
    import shapefile
    d = OUT / "shapefile_main"
    d.mkdir(parents=True, exist_ok=True)
    (OUT / "shapefile_index").mkdir(parents=True, exist_ok=True)
    (OUT / "dbf").mkdir(parents=True, exist_ok=True)
    for name, kind in (("points", shapefile.POINT), ("polygons", shapefile.POLYGON), ("lines", shapefile.POLYLINEZ)):
        w = shapefile.Writer(str(d / name), shapeType=kind)
        w.field("NAME", "C", size=20)
        w.field("VALUE", "N", decimal=2)
        w.field("DAY", "D")
        if kind == shapefile.POINT:
            for i in range(5):
                w.point(i * 1.5, -i * 2.25)
                w.record("point %d" % i, i * 10.5, "20231114")
        elif kind == shapefile.POLYGON:
            w.poly([[[0, 0], [0, 10], [10, 10], [10, 0], [0, 0]], [[2, 2], [4, 2], [4, 4], [2, 4], [2, 2]]])
            w.record("square with hole", 96.0, "20231114")
            w.poly([[[20, 20], [25, 30], [30, 20], [20, 20]]])
            w.record("triangle", 50.0, "20231115")
        else:
            w.linez([[[0, 0, 1], [5, 5, 2], [10, 0, 3]]])
            w.record("line with heights", 1.0, "20231116")
        w.close()
        ROWS.append(("geospatial/shapefile_main.ksy", "shapefile_main/%s.shp" % name))
        for ext, fmt, ksy in (("shx", "shapefile_index", "geospatial/shapefile_index.ksy"),
                              ("dbf", "dbf", "database/dbf.ksy")):
            (d / (name + "." + ext)).replace(OUT / fmt / (name + "." + ext))
            ROWS.append((ksy, "%s/%s.%s" % (fmt, name, ext)))


# ---------------------------------------------------------------- tags
def tags():
    from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, COMM, APIC, TXXX
    # What the tags are put on: a stand-in for audio, since no MP3 encoder is at hand.
    body = bytes(range(256)) * 4
    tmp = OUT / "id3v2_4" / "tmp.bin"
    for fmt, version, ksy in (("id3v2_4", 4, "media/id3v2_4.ksy"), ("id3v2_3", 3, "media/id3v2_3.ksy")):
        for name, frames in (("text_frames.mp3", [TIT2(encoding=3, text="Sample title"), TPE1(encoding=3, text="Corpus"),
                                                 TALB(encoding=1, text="Album"), TRCK(encoding=0, text="3/12")]),
                             ("comment_picture.mp3", [COMM(encoding=3, lang="eng", desc="", text="a comment"),
                                                     TXXX(encoding=3, desc="key", text="value"),
                                                     APIC(encoding=0, mime="image/png", type=3, desc="cover",
                                                          data=b"\x89PNG\r\n\x1a\n" + bytes(40))])):
            tmp.parent.mkdir(parents=True, exist_ok=True)
            tmp.write_bytes(body)
            tag = ID3()
            for f in frames:
                tag.add(f)
            tag.save(str(tmp), v2_version=version, v1=2 if name.startswith("text") else 0, padding=lambda info: 64)
            write(fmt, name, tmp.read_bytes(), ksy)
            if name.startswith("text") and version == 4:
                ROWS.append(("media/id3v1_1.ksy", "%s/%s" % (fmt, name)))
            tmp.unlink()


def websocket():
    from websockets.frames import Frame, Opcode
    write("websocket", "text_server.bin", Frame(Opcode.TEXT, "hello, sample".encode()).serialize(mask=False),
          "network/websocket.ksy")
    # Clients mask their frames with a fresh key; a message in three fragments.
    parts = [Frame(Opcode.BINARY, bytes(range(100)), fin=False), Frame(Opcode.CONT, bytes(200), fin=False),
             Frame(Opcode.CONT, b"end", fin=True)]
    write("websocket", "fragmented_client.bin", b"".join(f.serialize(mask=True) for f in parts),
          "network/websocket.ksy")


GROUPS = {"audio": audio, "serialisations": serialisations, "network": network, "tls": tls, "websocket": websocket,
          "shapes": shapes, "tags": tags}

if __name__ == "__main__":
    for group in sys.argv[2:]:
        GROUPS[group]()
    for ksy, sample in ROWS:
        print("%s\t%s" % (ksy, sample))

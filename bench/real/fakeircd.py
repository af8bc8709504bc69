#!/usr/bin/env python3
"""The peer benchmark's fake server, unchanged unless BURST_CHANNELS is above 1: then the
client is put into that many channels (#bench1 ... and #bench last) and the burst's lines
go to them in turn. Loads fakeircd.py from PEER_BENCH and runs its main()."""
import importlib.util
import os
import sys

source = importlib.util.spec_from_file_location(
    "peer_fakeircd", os.path.join(os.environ["PEER_BENCH"], "fakeircd.py"))
server = importlib.util.module_from_spec(source)
source.loader.exec_module(server)

channels = int(os.environ.get("BURST_CHANNELS", "1"))
if channels > 1:
    def channel(i):
        return "#bench" if i == 0 else "#bench%d" % i

    def build_burst(rng, lines, senders):
        out = []
        for i in range(lines):
            k = rng.randrange(senders)
            text = "b%06d %s" % (i, server.styled_words(rng, rng.randint(72, 112)))
            out.append(":user%d!u@host%d.example PRIVMSG %s :%s\r\n" % (k, k, channel(i % channels), text))
        return "".join(out).encode()

    plain_send = server.Client.send

    def send(self, *lines):
        for line in lines:
            if line.endswith(" JOIN :#bench"):
                join = line[:-len("#bench")]
                plain_send(self, *[join + channel(i) for i in range(1, channels)])
        plain_send(self, *lines)

    server.build_burst = build_burst
    server.Client.send = send

sys.exit(server.main())

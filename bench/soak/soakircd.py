#!/usr/bin/env python3
"""A scripted IRC server that plays a busy day at high speed to one client.

It logs the client in, puts it into many channels, then sends a mix of channel talk, joins,
parts, quits, nick changes, modes, CTCP requests and private messages from new users over time.
It answers the client's PINGs and sends its own every PING_EVERY lines, never running more than
a few PINGs ahead of the client's answers, so the time from a PING to its PONG shows how long the
client takes to handle what arrives. It samples the client's resident memory (its pid comes from
a file the runner writes) and counts every line it sent to the shown channel, numbered, so the
runner can check the client's log of that channel for gaps.

Writes one JSON object of figures to --out when the run ends. Loopback only.
"""
import argparse
import asyncio
import json
import os
import random
import time

# First in the window list, so the runner can click it into view.
SHOWN = "#aa-shown"


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--port-file", required=True, help="written with the port once listening")
    p.add_argument("--pid-file", required=True, help="the client's pid, written by the runner")
    p.add_argument("--out", required=True)
    p.add_argument("--lines", type=int, default=5_000_000)
    p.add_argument("--channels", type=int, default=200)
    p.add_argument("--privates", type=int, default=2000)
    p.add_argument("--users", type=int, default=6000)
    p.add_argument("--members", type=int, default=40, help="members of each channel at the start")
    p.add_argument("--ping-every", type=int, default=250)
    p.add_argument("--pings-ahead", type=int, default=1)
    p.add_argument("--shown-share", type=float, default=0.05)
    p.add_argument("--seed", type=int, default=23)
    p.add_argument("--slow-pong-ms", type=float, default=250.0, help="PONGs later than this are listed")
    p.add_argument("--time-limit", type=float, default=3600.0, help="seconds; the run stops by itself")
    return p.parse_args()


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class World:
    """Who is where: users, channels and their members, kept consistent as events happen."""

    def __init__(self, rng, args):
        self.rng = rng
        self.next_user = 0
        self.users = [self.new_nick() for _ in range(args.users)]
        self.channels = [SHOWN] + [f"#ch{n:03d}" for n in range(1, args.channels)]
        self.members = {c: rng.sample(self.users, args.members) for c in self.channels}
        self.where = {}
        for c, ms in self.members.items():
            for m in ms:
                self.where.setdefault(m, set()).add(c)

    def new_nick(self):
        self.next_user += 1
        return f"u{self.next_user}"

    def mask(self, nick):
        return f"{nick}!~{nick}@h{int(nick[1:]) % 997}.soak.test"

    def random_member(self, channel):
        ms = self.members[channel]
        return self.rng.choice(ms) if ms else None

    def join(self, nick, channel):
        if channel in self.where.get(nick, ()):
            return False
        self.members[channel].append(nick)
        self.where.setdefault(nick, set()).add(channel)
        return True

    def part(self, nick, channel):
        self.members[channel].remove(nick)
        self.where[nick].discard(channel)

    def quit(self, nick):
        for c in self.where.pop(nick, set()):
            self.members[c].remove(nick)

    def rename(self, old, new):
        chans = self.where.pop(old, set())
        for c in chans:
            ms = self.members[c]
            ms[ms.index(old)] = new
        self.where[new] = chans


class Soak:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.world = World(self.rng, args)
        self.nick = None
        self.sent_lines = 0
        self.shown_sent = 0
        self.pings = {}  # token -> monotonic send time
        self.pong_delays_ms = []
        # (seconds into the run, delay in ms, load average, when the PING left on the monotonic
        # clock, which the client's "halyx.stall" reports also show as "%{time boot}")
        self.slow_pongs = []
        self.answered = 0
        self.ping_seq = 0
        self.client_lines = 0
        self.ctcp_answers = 0
        self.ctcp_requests = 0
        self.client_messages = []  # what the client said to others (CTCP answers, mostly)
        self.client_pings = 0
        self.samples = []  # (seconds, lines sent, rss KiB)
        self.private_partners = []
        self.privates_opened = 0
        self.pong_event = asyncio.Event()
        self.registered = asyncio.Event()
        self.user_seen = False
        self.closed = False
        self.start = None

    # Reading what the client sends.
    async def read_client(self, reader, writer):
        while True:
            raw = await reader.readline()
            if not raw:
                self.closed = True
                self.pong_event.set()
                return
            self.client_lines += 1
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            command, _, rest = line.partition(" ")
            command = command.upper()
            if command == "NICK" and self.nick is None:
                self.nick = rest.lstrip(":").split()[0]
            elif command == "USER":
                self.user_seen = True
            elif command == "PING":
                self.client_pings += 1
                writer.write(f":soak.server PONG soak.server {rest}\r\n".encode())
            elif command == "PONG":
                token = rest.rsplit(":", 1)[-1].strip()
                sent_at = self.pings.pop(token, None)
                if sent_at is not None:
                    delay = (time.monotonic() - sent_at) * 1000.0
                    self.pong_delays_ms.append(delay)
                    if delay > self.args.slow_pong_ms and self.start is not None:
                        # When, and how busy the machine was: a shared machine stalls now and then.
                        self.slow_pongs.append((round(time.monotonic() - self.start, 2), round(delay, 1),
                                                os.getloadavg()[0], round(sent_at, 3)))
                    self.answered += 1
                    self.pong_event.set()
            elif command in ("NOTICE", "PRIVMSG"):
                if command == "NOTICE" and "\x01" in rest:
                    self.ctcp_answers += 1
                self.client_messages.append(line)
            if self.nick and self.user_seen and not self.registered.is_set():
                self.registered.set()

    def ping(self, out):
        self.ping_seq += 1
        token = f"soak-{self.ping_seq}"
        out.append(f"PING :{token}")
        return token

    # The day's events, one line each (a few produce none).
    def event(self, out):
        rng, world = self.rng, self.world
        roll = rng.random()
        if roll < self.args.shown_share:
            who = world.random_member(SHOWN) or "u1"
            self.shown_sent += 1
            out.append(f":{world.mask(who)} PRIVMSG {SHOWN} :shown line {self.shown_sent} from {who}, some chatter to fill it")
            return
        channel = rng.choice(world.channels)
        roll = rng.random()
        if roll < 0.86:
            who = world.random_member(channel)
            if who is None:
                return
            if channel == SHOWN:
                self.shown_sent += 1
                text = f"shown line {self.shown_sent} from {who}"
            else:
                text = f"talking about thing {rng.randrange(100000)} in {channel} and more words here"
            if rng.random() < 0.03:
                out.append(f":{world.mask(who)} PRIVMSG {channel} :\x01ACTION {text}\x01")
            else:
                out.append(f":{world.mask(who)} PRIVMSG {channel} :{text}")
        elif roll < 0.89:
            who = rng.choice(world.users)
            if who in world.where and world.join(who, channel):
                out.append(f":{world.mask(who)} JOIN :{channel}")
        elif roll < 0.92:
            who = world.random_member(channel)
            if who and len(world.members[channel]) > 5:
                world.part(who, channel)
                out.append(f":{world.mask(who)} PART {channel} :bye")
        elif roll < 0.935:
            who = world.random_member(channel)
            if who and all(len(world.members[c]) > 5 for c in world.where.get(who, ())):
                world.quit(who)
                out.append(f":{world.mask(who)} QUIT :Quit: gone for the day")
                # Someone new takes the place, so the crowd stays the same size.
                fresh = world.new_nick()
                world.users[world.users.index(who)] = fresh
                world.where[fresh] = set()
                if world.join(fresh, channel):
                    out.append(f":{world.mask(fresh)} JOIN :{channel}")
        elif roll < 0.955:
            who = world.random_member(channel)
            if who and who not in self.private_partners:
                fresh = world.new_nick()
                old_mask = world.mask(who)
                world.rename(who, fresh)
                world.users[world.users.index(who)] = fresh
                out.append(f":{old_mask} NICK :{fresh}")
        elif roll < 0.98:
            who = world.random_member(channel)
            if who:
                mode = rng.choice(["+o", "-o", "+v", "-v"])
                out.append(f":ChanServ!cs@services.soak.test MODE {channel} {mode} {who}")
        elif roll < 0.985:
            out.append(f":ChanServ!cs@services.soak.test MODE {channel} +b *!*@bad{rng.randrange(1000)}.example")
        elif roll < 0.986:
            who = rng.choice(world.users)
            kind = rng.choice(["VERSION", "TIME", f"PING {int(time.time())}"])
            self.ctcp_requests += 1
            out.append(f":{world.mask(who)} PRIVMSG {self.nick} :\x01{kind}\x01")
        elif roll < 0.99 and self.private_partners:
            who = rng.choice(self.private_partners)
            out.append(f":{world.mask(who)} PRIVMSG {self.nick} :still here, message {rng.randrange(1000)}")
        else:
            who = world.random_member(channel)
            if who:
                out.append(f":{world.mask(who)} PRIVMSG {channel} :short")

    async def serve(self, reader, writer):
        args = self.args
        sock = writer.get_extra_info("socket")
        reading = asyncio.create_task(self.read_client(reader, writer))
        await asyncio.wait_for(self.registered.wait(), 60)
        pid = None
        for _ in range(100):  # the runner writes it just after starting the client
            text = open(args.pid_file).read().strip() if os.path.exists(args.pid_file) else ""
            if text:
                pid = int(text)
                break
            await asyncio.sleep(0.1)
        nick = self.nick
        login = [
            f":soak.server 001 {nick} :Welcome to the soak network {nick}",
            f":soak.server 002 {nick} :Your host is soak.server",
            f":soak.server 003 {nick} :This server was created today",
            f":soak.server 004 {nick} soak.server soak-1 iow beIklmnopstv",
            f":soak.server 005 {nick} CHANTYPES=# PREFIX=(ov)@+ CHANMODES=beI,k,l,imnpst NETWORK=Soak :are supported",
            f":soak.server 375 {nick} :- soak.server Message of the day -",
            f":soak.server 372 {nick} :- A busy day",
            f":soak.server 376 {nick} :End of MOTD command",
        ]
        # The shown channel is joined first, so it heads the window list.
        for channel in self.world.channels:
            login.append(f":{nick}!~{nick}@client.soak.test JOIN :{channel}")
            login.append(f":soak.server 332 {nick} {channel} :Topic of {channel}")
            names = " ".join(self.world.members[channel])
            login.append(f":soak.server 353 {nick} = {channel} :{nick} {names}")
            login.append(f":soak.server 366 {nick} {channel} :End of NAMES list")
        writer.write(("\r\n".join(login) + "\r\n").encode())
        await writer.drain()

        self.start = time.monotonic()
        next_sample = 0.0
        private_every = max(1, args.lines // (args.privates + 1))
        batch = []
        while self.sent_lines < args.lines and not self.closed:
            if time.monotonic() - self.start > args.time_limit:
                break
            batch.clear()
            while len(batch) < args.ping_every:
                if (self.sent_lines + len(batch)) // private_every > self.privates_opened \
                        and self.privates_opened < args.privates:
                    self.privates_opened += 1
                    who = self.world.new_nick()
                    self.private_partners.append(who)
                    batch.append(f":{self.world.mask(who)} PRIVMSG {nick} :hello, private chat number {self.privates_opened}")
                else:
                    self.event(batch)
                # Let the reader take the client's answers as they come, so their times are true.
                if len(batch) % 100 == 0:
                    await asyncio.sleep(0)
            self.sent_lines += len(batch)
            token = self.ping(batch)
            writer.write(("\r\n".join(batch) + "\r\n").encode())
            self.pings[token] = time.monotonic()
            await writer.drain()
            # Never more than a few PINGs ahead: the client is fed as fast as it keeps up.
            while len(self.pings) > args.pings_ahead and not self.closed:
                self.pong_event.clear()
                try:
                    await asyncio.wait_for(self.pong_event.wait(), 30)
                except asyncio.TimeoutError:
                    break
            now = time.monotonic() - self.start
            if now >= next_sample:
                self.samples.append((round(now, 2), self.sent_lines, rss_kib(pid)))
                next_sample = now + 1.0

        # The end: one more PING, answered once everything before it has been handled.
        final = self.ping(batch := [])
        writer.write((batch[0] + "\r\n").encode())
        self.pings[final] = time.monotonic()
        await writer.drain()
        deadline = time.monotonic() + 120
        while final in self.pings and not self.closed and time.monotonic() < deadline:
            self.pong_event.clear()
            try:
                await asyncio.wait_for(self.pong_event.wait(), 5)
            except asyncio.TimeoutError:
                pass
        elapsed = time.monotonic() - self.start
        self.samples.append((round(elapsed, 2), self.sent_lines, rss_kib(pid)))
        self.report(elapsed)
        writer.write(b"ERROR :Closing Link: soak over\r\n")
        await writer.drain()
        writer.close()
        reading.cancel()

    def report(self, elapsed):
        rss = [s for s in self.samples if s[2] is not None]
        half = [s for s in rss if s[1] >= self.sent_lines / 2]
        mid_rss = half[0][2] if half else None
        end_rss = rss[-1][2] if rss else None
        delays = sorted(self.pong_delays_ms)

        def pct(p):
            return round(delays[min(len(delays) - 1, int(p * len(delays)))], 1) if delays else None

        figures = {
            "lines_sent": self.sent_lines,
            "seconds": round(elapsed, 1),
            "lines_per_second": round(self.sent_lines / elapsed) if elapsed else None,
            "channels": len(self.world.channels),
            "private_chats_started": self.privates_opened,
            "shown_lines_sent": self.shown_sent,
            "pings": len(self.pong_delays_ms),
            "pong_ms_median": pct(0.5),
            "pong_ms_p99": pct(0.99),
            "pong_ms_max": round(delays[-1], 1) if delays else None,
            "pongs_over_250ms": sum(1 for d in delays if d > 250),
            "pongs_over_100ms": sum(1 for d in delays if d > 100),
            "pong_ms_p999": pct(0.999),
            "unanswered_pings": len(self.pings),
            "rss_mib_start": round(rss[0][2] / 1024, 1) if rss else None,
            "rss_mib_mid": round(mid_rss / 1024, 1) if mid_rss else None,
            "rss_mib_end": round(end_rss / 1024, 1) if end_rss else None,
            "rss_mib_max": round(max(s[2] for s in rss) / 1024, 1) if rss else None,
            "rss_growth_second_half_pct": round((end_rss - mid_rss) * 100.0 / mid_rss, 2) if mid_rss else None,
            "client_lines": self.client_lines,
            "ctcp_requests": self.ctcp_requests,
            "ctcp_answers": self.ctcp_answers,
            "client_pings_answered": self.client_pings,
            "client_messages": self.client_messages[:20],
            "slow_pongs": self.slow_pongs,
            "load_average_end": os.getloadavg()[0],
            "samples": self.samples,
        }
        with open(self.args.out, "w") as f:
            json.dump(figures, f)


async def main():
    args = parse_args()
    soak = Soak(args)
    done = asyncio.Event()

    async def on_client(reader, writer):
        if soak.start is not None or soak.registered.is_set():
            writer.close()
            return
        try:
            await soak.serve(reader, writer)
        finally:
            done.set()

    server = await asyncio.start_server(on_client, "127.0.0.1", args.port, limit=1 << 20)
    port = server.sockets[0].getsockname()[1]
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(port))
    os.replace(args.port_file + ".tmp", args.port_file)
    try:
        await asyncio.wait_for(done.wait(), args.time_limit + 300)
    finally:
        server.close()


if __name__ == "__main__":
    asyncio.run(main())

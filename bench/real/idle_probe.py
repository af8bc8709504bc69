#!/usr/bin/env python3
"""Idle cost of a client connected to a quiet server: a loopback server registers the client,
puts it into five channels, answers its PINGs and otherwise says nothing. After a settle the
client's CPU time and wake-ups (context switches of all its threads) are sampled over a window.
Usage: idle_probe.py SECONDS CLIENT_COMMAND...  ({port} in the command is the server's port).
Prints one JSON line: cpu_ms, wakeups, seconds."""
import json
import os
import socket
import subprocess
import sys
import threading
import time

CHANNELS = ["#quiet%d" % i for i in range(1, 6)]


def serve(listener, ready):
    conn, _ = listener.accept()
    buffer = b""
    nick = None
    registered = False
    while True:
        data = conn.recv(4096)
        if not data:
            return
        buffer += data
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            words = line.strip().decode("utf-8", "replace").split(" ")
            command = words[0].upper()
            if command == "NICK" and len(words) > 1:
                nick = words[1]
            elif command == "PING":
                conn.sendall(("PONG quiet.server %s\r\n" % " ".join(words[1:])).encode())
            if command == "USER" and nick and not registered:
                registered = True
                out = [":quiet.server 001 %s :Welcome" % nick, ":quiet.server 376 %s :End of MOTD" % nick]
                out += [":%s!u@h JOIN :%s" % (nick, c) for c in CHANNELS]
                out += [":quiet.server 353 %s = %s :%s other" % (nick, c, nick) for c in CHANNELS]
                out += [":quiet.server 366 %s %s :End of NAMES" % (nick, c) for c in CHANNELS]
                conn.sendall(("\r\n".join(out) + "\r\n").encode())
                ready.set()


def sample(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu_ticks = int(fields[11]) + int(fields[12])
    switches = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches[task] = switches.get(task, 0) + int(line.split()[1])
        except FileNotFoundError:
            pass
    return cpu_ticks * 1000.0 / os.sysconf("SC_CLK_TCK"), switches


def woken(before, after):
    """Switches between two samples of the threads that are still running."""
    return sum(count - before.get(task, 0) for task, count in after.items())


def main():
    seconds = float(sys.argv[1])
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    port = listener.getsockname()[1]
    ready = threading.Event()
    threading.Thread(target=serve, args=(listener, ready), daemon=True).start()
    command = [part.replace("{port}", str(port)) for part in sys.argv[2:]]
    client = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        if not ready.wait(60):
            print(json.dumps({"ok": False, "error": "the client did not register"}))
            return 1
        time.sleep(5)  # windows open, first paints, post-join queries
        cpu0, woke0 = sample(client.pid)
        time.sleep(seconds)
        cpu1, woke1 = sample(client.pid)
        print(json.dumps({"ok": True, "cpu_ms": round(cpu1 - cpu0, 1), "wakeups": woken(woke0, woke1),
                          "seconds": seconds}))
        return 0
    finally:
        client.terminate()
        try:
            client.wait(5)
        except subprocess.TimeoutExpired:
            client.kill()


if __name__ == "__main__":
    sys.exit(main())

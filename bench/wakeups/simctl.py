#!/usr/bin/env python3
"""Drives the stand-in daemon (kestrovad-sim --control) into a state for the benchmarks.

    simctl.py SOCKET signin | signout | connect | disconnect | locations COUNT | churn SECONDS

Speaks the daemon's framing (a 4-byte big-endian length, then a JSON object) as a command-line
client, and waits until the daemon reports the state asked for."""
import json
import socket
import struct
import sys
import time

SCENARIO = None


class Client:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.buf = b""
        self.next_id = 1
        self.state = {}
        self.send({"kind": "hello", "agentType": 1, "isReconnect": False, "protocol": 1})
        snapshot = self.read_until(lambda f: f.get("kind") == "snapshot")
        self.state = snapshot.get("state", {})

    def send(self, obj):
        data = json.dumps(obj).encode()
        self.sock.sendall(struct.pack(">I", len(data)) + data)

    def frame(self, timeout):
        self.sock.settimeout(timeout)
        while True:
            if len(self.buf) >= 4:
                size = struct.unpack(">I", self.buf[:4])[0]
                if len(self.buf) >= 4 + size:
                    body, self.buf = self.buf[4:4 + size], self.buf[4 + size:]
                    f = json.loads(body)
                    if f.get("kind") == "state":
                        self.state.update(f.get("changes", {}))
                    return f
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise SystemExit("the daemon closed the connection")
            self.buf += chunk

    def read_until(self, test, timeout=20.0):
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise SystemExit("timed out waiting for the daemon")
            f = self.frame(left)
            if test(f):
                return f

    def call(self, method, params=None):
        rid = self.next_id
        self.next_id += 1
        self.send({"kind": "request", "id": rid, "method": method, "params": params or {}})
        reply = self.read_until(lambda f: f.get("kind") == "reply" and f.get("id") == rid)
        if not reply.get("ok"):
            raise SystemExit("%s was refused: %s" % (method, reply.get("error")))
        return reply.get("result", {})

    def wait_state(self, key, value, timeout=20.0):
        if self.state.get(key) == value:
            return
        self.read_until(lambda f: self.state.get(key) == value, timeout)


def scenario():
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "../../tools/kestrovad-sim/scenarios/default.json")) as f:
        return json.load(f)


def signin(c):
    if c.state.get("isLoggedIn"):
        return
    account = scenario()["accounts"][0]
    c.call("loginUsingImplicitToken", {"tenantId": account["tenant"], "email": account["email"],
                                       "managementApiKey": account["apiKey"], "tryFastLogin": False})
    c.wait_state("isLoggedIn", True)


def first_location(c):
    networks = (c.state.get("networks") or {}).get("networks") or []
    for n in networks:
        if not n.get("isHeader") and isinstance(n.get("vpnConfig"), dict):
            return n
    raise SystemExit("no location to connect to")


def connect(c):
    signin(c)
    if c.state.get("connectionState") == 2:
        return
    c.call("manualConnect", {"config": first_location(c)["vpnConfig"]})
    c.wait_state("connectionState", 2)


def disconnect(c):
    if c.state.get("connectionState", 0) == 0:
        return
    c.call("manualDisconnect", {})
    c.wait_state("connectionState", 0)


def signout(c):
    disconnect(c)
    if not c.state.get("isLoggedIn"):
        return
    c.call("logout", {})
    c.wait_state("isLoggedIn", False)


def many_locations(count, salt=0):
    out = []
    for i in range(count):
        lid = "loc-%d" % i
        out.append({"id": lid, "name": "Location %d-%d" % (i, salt), "displayName": "Location %d-%d" % (i, salt),
                    "iconSource": ":/flags/de.svg", "isPrivate": i % 3 == 0, "isAutomatic": False,
                    "splitTunneling": False, "dnsFiltering": i % 4 == 0, "privateDNS": False,
                    "vpnConfig": {"identifier": lid, "gatewayLocation": "Region %d" % (i % 50),
                                  "publicIP": "198.51.100.1", "hostname": "gw%d.example" % i,
                                  "vpnProtocol": 1, "isSplitTunnelList": False, "splitTunnelList": []}})
    return {"networks": out, "favoriteNetworkIds": []}


def locations(c, count):
    signin(c)
    c.call("control.state", {"changes": {"networks": many_locations(count)}})


def churn(c, seconds):
    """Connect, a switch to another location, disconnect and a changed list in turns, one step
    every 100 ms."""
    signin(c)
    end = time.monotonic() + seconds
    step = 0
    while time.monotonic() < end:
        kind = step % 4
        try:
            if kind in (0, 1):
                # The next location of the list the daemon holds now; connected, this is a switch.
                networks = [n for n in (c.state.get("networks") or {}).get("networks") or []
                            if not n.get("isHeader") and isinstance(n.get("vpnConfig"), dict)]
                if networks:
                    c.call("manualConnect", {"config": networks[(step + step // 4) % len(networks)]["vpnConfig"]})
            elif kind == 2 and c.state.get("connectionState", 0) != 0:
                c.call("manualDisconnect", {})
            else:
                c.call("control.state", {"changes": {"networks": many_locations(50 + step % 7, step)}})
        except SystemExit:
            pass  # a request refused in a state it does not fit (a switch while connecting)
        step += 1
        pause = 0.1
        stop = time.monotonic() + pause
        while time.monotonic() < stop:
            try:
                c.frame(max(0.001, stop - time.monotonic()))
            except socket.timeout:
                break
    disconnect(c)
    return step


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    c = Client(sys.argv[1])
    what = sys.argv[2]
    if what == "signin":
        signin(c)
    elif what == "signout":
        signout(c)
    elif what == "connect":
        connect(c)
    elif what == "disconnect":
        disconnect(c)
    elif what == "locations":
        locations(c, int(sys.argv[3]))
    elif what == "churn":
        print("steps=%d" % churn(c, float(sys.argv[3])))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The client side of scripts/test-account-cluster: accounts for the load, the cross-instance session
checks, and a bounded mixed login/profile load over HTTPS through the proxy, optionally killing one
service instance with SIGKILL in the middle. Python's standard library only; loopback addresses only.

    cluster-load.py register --url http://127.0.0.1:PORT --users N --password P
    cluster-load.py sessions --a URL --b URL --proxy URL --cafile CERT --password P --token-file FILE
    cluster-load.py after-kill --survivor URL --proxy URL --cafile CERT --token-file FILE
    cluster-load.py load --url https://localhost:PORT --cafile CERT --seconds S --clients C --users N
                         --password P --label TEXT [--kill-pid PID --kill-after S] [--json FILE]

Exit status 0 when every check held, 1 when one failed, 2 for usage errors.
"""
import argparse
import http.client
import json
import multiprocessing
import os
import signal
import ssl
import sys
import time
import urllib.parse

PHONE_BASE = 13800000000
# Each load client signs in, then fetches its profile this many times with the new session.
PROFILES_PER_LOGIN = 4


def phone_of(index):
    return str(PHONE_BASE + index)


def masked(phone):
    return phone[:3] + "****" + phone[-4:]


class Service:
    """One keep-alive connection to a service address (http:// directly, https:// through the proxy)."""

    def __init__(self, url, cafile=None, timeout=30.0):
        parts = urllib.parse.urlsplit(url)
        self.url = url
        self.host, self.port, self.tls = parts.hostname, parts.port, parts.scheme == "https"
        self.context = None
        if self.tls:
            # The throw-away certificate is the only one trusted, and its name is checked.
            self.context = ssl.create_default_context(cafile=cafile)
        self.timeout = timeout
        self.connection = None

    def close(self):
        if self.connection is not None:
            self.connection.close()
            self.connection = None

    def call(self, method, path, body=None, token=None):
        """(status, envelope) of one request; raises OSError or http.client.HTTPException when no
        complete answer came."""
        if self.connection is None:
            if self.tls:
                self.connection = http.client.HTTPSConnection(
                    self.host, self.port, context=self.context, timeout=self.timeout)
            else:
                self.connection = http.client.HTTPConnection(self.host, self.port, timeout=self.timeout)
        headers = {"Accept": "application/json"}
        data = None
        if body is not None:
            data = json.dumps(body).encode()
            headers["Content-Type"] = "application/json"
        if token is not None:
            headers["Authorization"] = "Bearer " + token
        try:
            self.connection.request(method, path, body=data, headers=headers)
            response = self.connection.getresponse()
            raw = response.read()
        except BaseException:
            self.close()
            raise
        if response.will_close:
            self.close()
        try:
            envelope = json.loads(raw)
        except ValueError:
            envelope = None
        return response.status, envelope

    def login(self, phone, password):
        return self.call("POST", "/api/v1/auth/login", {"phone": phone, "password": password})

    def profile(self, token):
        return self.call("GET", "/api/v1/me", token=token)


def envelope_ok(status, envelope):
    return status == 200 and isinstance(envelope, dict) and envelope.get("code") == 0 and "data" in envelope


def command_register(args):
    service = Service(args.url)
    for index in range(args.users):
        status, envelope = service.call("POST", "/api/v1/auth/register", {
            "phone": phone_of(index), "password": args.password, "nickname": "负载%d" % index})
        if not envelope_ok(status, envelope) and status != 409:
            print("cluster-load: registering %s answered %s %s" % (phone_of(index), status, envelope),
                  file=sys.stderr)
            return 1
    return 0


class Checks:
    def __init__(self):
        self.failed = 0

    def expect(self, held, text):
        print("  %s %s" % ("ok  " if held else "FAIL", text))
        if not held:
            self.failed += 1
        return held


def session_token(service, phone, password):
    status, envelope = service.login(phone, password)
    if not envelope_ok(status, envelope):
        return None
    return envelope["data"]["tokens"]["accessToken"]


def profile_is(service, token, phone):
    status, envelope = service.profile(token)
    return envelope_ok(status, envelope) and envelope["data"]["phoneMasked"] == masked(phone)


def command_sessions(args):
    """A session made on one instance is good on the other, directly and through the proxy."""
    a, b = Service(args.a), Service(args.b)
    proxy = Service(args.proxy, args.cafile)
    phone = phone_of(0)
    checks = Checks()
    for made_name, made, used_name, used in (("A", a, "B", b), ("B", b, "A", a)):
        token = session_token(made, phone, args.password)
        if checks.expect(token is not None, "login directly on instance %s" % made_name):
            checks.expect(profile_is(used, token, phone),
                          "its session fetches the profile directly on instance %s" % used_name)
            checks.expect(profile_is(proxy, token, phone), "and through nginx")
    token = session_token(proxy, phone, args.password)
    if checks.expect(token is not None, "login through nginx"):
        checks.expect(profile_is(a, token, phone) and profile_is(b, token, phone),
                      "its session fetches the profile directly on instance A and on instance B")
    # A session made on the instance that will be killed, for after-kill.
    token = session_token(b, phone, args.password)
    if checks.expect(token is not None, "login directly on instance B, kept for after the kill"):
        with open(args.token_file, "w") as out:
            out.write(token)
    return 1 if checks.failed else 0


def command_after_kill(args):
    survivor, proxy = Service(args.survivor), Service(args.proxy, args.cafile)
    with open(args.token_file) as source:
        token = source.read().strip()
    checks = Checks()
    phone = phone_of(0)
    checks.expect(profile_is(survivor, token, phone),
                  "a session made on the killed instance works directly on the survivor")
    checks.expect(profile_is(proxy, token, phone), "and through nginx")
    return 1 if checks.failed else 0


def client(index, args, start_at, end_at, results):
    """One load client: logs in, fetches its profile PROFILES_PER_LOGIN times, again, until end_at.
    Every request is recorded as (kind, started, ended, problem), problem None for a proper answer."""
    service = Service(args.url, args.cafile, timeout=args.request_timeout)
    records = []
    cycle = 0
    while time.monotonic() < start_at:
        time.sleep(0.001)
    while time.monotonic() < end_at:
        phone = phone_of((index + cycle * args.clients) % args.users)
        cycle += 1
        started = time.monotonic()
        token = None
        try:
            status, envelope = service.login(phone, args.password)
            if envelope_ok(status, envelope):
                token = envelope["data"]["tokens"]["accessToken"]
                problem = None
            else:
                problem = "login answered %s %s" % (status, (envelope or {}).get("message", "(no envelope)"))
        except (OSError, http.client.HTTPException) as error:
            problem = "login: %s %s" % (type(error).__name__, error)
        records.append(("login", started, time.monotonic(), problem))
        if token is None:
            continue
        for _ in range(PROFILES_PER_LOGIN):
            if time.monotonic() >= end_at:
                break
            started = time.monotonic()
            try:
                status, envelope = service.profile(token)
                if envelope_ok(status, envelope) and envelope["data"].get("phoneMasked") == masked(phone):
                    problem = None
                else:
                    problem = "profile answered %s %s" % (
                        status, (envelope or {}).get("message", "(no envelope)"))
            except (OSError, http.client.HTTPException) as error:
                problem = "profile: %s %s" % (type(error).__name__, error)
            records.append(("profile", started, time.monotonic(), problem))
    service.close()
    results.put(records)


def percentile(sorted_values, fraction):
    if not sorted_values:
        return float("nan")
    return sorted_values[min(len(sorted_values) - 1, int(fraction * len(sorted_values)))]


def command_load(args):
    results = multiprocessing.Queue()
    start_at = time.monotonic() + 0.5
    end_at = start_at + args.seconds
    workers = [multiprocessing.Process(target=client, args=(i, args, start_at, end_at, results))
               for i in range(args.clients)]
    for worker in workers:
        worker.start()
    killed_at = None
    if args.kill_pid:
        while time.monotonic() < start_at + args.kill_after:
            time.sleep(0.01)
        os.kill(args.kill_pid, signal.SIGKILL)
        killed_at = time.monotonic()
        print("  SIGKILL to pid %d after %.1f s" % (args.kill_pid, killed_at - start_at))
    records = []
    for _ in workers:
        records.extend(results.get(timeout=args.seconds + args.request_timeout + 60))
    for worker in workers:
        worker.join()

    span = max(end for _, _, end, _ in records) - start_at if records else 0.0
    summary = {"label": args.label, "clients": args.clients, "seconds": round(span, 1),
               "requests": len(records)}
    lines = []
    for kind in ("all", "login", "profile"):
        chosen = [r for r in records if kind == "all" or r[0] == kind]
        latencies = sorted((end - started) * 1000.0 for _, started, end, problem in chosen if problem is None)
        figures = {"requests": len(chosen), "per_second": round(len(chosen) / span, 1) if span else 0.0,
                   "p50_ms": round(percentile(latencies, 0.50), 1),
                   "p99_ms": round(percentile(latencies, 0.99), 1)}
        summary[kind] = figures
        lines.append("  %-8s %6d requests  %7.1f/s  p50 %7.1f ms  p99 %7.1f ms" % (
            kind, figures["requests"], figures["per_second"], figures["p50_ms"], figures["p99_ms"]))

    # What is tolerated: only requests that were under way at the moment of the SIGKILL. nginx sends a
    # request on to the other instance when its own instance refuses the connection, resets it or
    # closes it before an answer's first byte ("error", also for a POST with "non_idempotent"), so
    # such requests normally succeed. It cannot retry one whose instance had already begun to send its
    # answer when it died: nginx has passed those bytes on and can only cut the connection. Every other
    # failure, and every failure of a request begun after the kill, counts.
    failures = [r for r in records if r[3] is not None]
    in_flight = [r for r in failures if killed_at is not None and r[1] <= killed_at <= r[2]]
    counted = len(failures) - len(in_flight)
    summary["failures"] = len(failures)
    summary["failures_in_flight_at_kill"] = len(in_flight)
    print("  %s: %d clients, %.1f s" % (args.label, args.clients, span))
    print("\n".join(lines))
    print("  failed requests: %d (%d of them in flight at the SIGKILL, tolerated)" % (
        len(failures), len(in_flight)))
    for kind, started, end, problem in failures[:20]:
        print("    %+.3f s .. %+.3f s  %s" % (started - start_at, end - start_at, problem))
    if args.json:
        with open(args.json, "w") as out:
            json.dump(summary, out)
    if not records:
        print("  FAIL no request was made", file=sys.stderr)
        return 1
    return 1 if counted else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    register = commands.add_parser("register")
    register.add_argument("--url", required=True)
    register.add_argument("--users", type=int, default=8)
    register.add_argument("--password", required=True)
    sessions = commands.add_parser("sessions")
    sessions.add_argument("--a", required=True)
    sessions.add_argument("--b", required=True)
    sessions.add_argument("--proxy", required=True)
    sessions.add_argument("--cafile", required=True)
    sessions.add_argument("--password", required=True)
    sessions.add_argument("--token-file", required=True)
    after = commands.add_parser("after-kill")
    after.add_argument("--survivor", required=True)
    after.add_argument("--proxy", required=True)
    after.add_argument("--cafile", required=True)
    after.add_argument("--token-file", required=True)
    load = commands.add_parser("load")
    load.add_argument("--url", required=True)
    load.add_argument("--cafile", required=True)
    load.add_argument("--seconds", type=float, default=60.0)
    load.add_argument("--clients", type=int, default=8)
    load.add_argument("--users", type=int, default=8)
    load.add_argument("--password", required=True)
    load.add_argument("--label", default="load")
    load.add_argument("--kill-pid", type=int, default=0)
    load.add_argument("--kill-after", type=float, default=0.0)
    load.add_argument("--request-timeout", type=float, default=30.0)
    load.add_argument("--json")
    args = parser.parse_args()
    for url in [getattr(args, name, None) for name in ("url", "a", "b", "proxy", "survivor")]:
        # Traffic stays on this machine.
        if url and urllib.parse.urlsplit(url).hostname not in ("127.0.0.1", "localhost", "::1"):
            parser.error("only loopback addresses: %s" % url)
    return {"register": command_register, "sessions": command_sessions, "after-kill": command_after_kill,
            "load": command_load}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())

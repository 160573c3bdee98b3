#!/usr/bin/env python3
"""Runs the hostile loads against a built corvanta-account-server for a while and reports its resident
memory and log volume: pipelined logins for unknown phones, a client that pipelines without reading,
idle connections, wrong passwords and one password against many phones, all at once and from several
loopback addresses.

    python3 bench/account-server/hostile-load.py build/bin/corvanta-account-server [SECONDS]
"""
import json, os, socket, subprocess, sys, tempfile, threading, time

server_path = sys.argv[1]
duration = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
stop = threading.Event()
data_dir = tempfile.mkdtemp(prefix="corvanta-hostile-")
log = open(os.path.join(data_dir, "server.log"), "wb")
env = dict(os.environ, QT_LOGGING_RULES="corvanta.account.*.info=true")
server = subprocess.Popen([server_path, "--port", "0", "--data-dir", data_dir], stdout=subprocess.PIPE,
                          stderr=log, env=env)
line = server.stdout.readline().decode()
port = int(line.split("http://127.0.0.1:")[1].split()[0])


def login(phone, password):
    body = json.dumps({"phone": phone, "password": password}).encode()
    return (b"POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            b"Content-Length: %d\r\n\r\n%s" % (len(body), body))


def connect(source):
    s = socket.socket()
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def repeat(action):
    def run():
        while not stop.is_set():
            try:
                action()
            except OSError:
                time.sleep(0.05)
    return run


def pipelined_unknown_logins(n=[0]):
    n[0] += 1
    s = connect("127.0.1.%d" % (1 + n[0] % 200))
    s.sendall(b"".join(login("139%08d" % i, "guess") for i in range(60)))
    s.settimeout(30)
    while s.recv(65536):
        pass


def never_reading(n=[0]):
    n[0] += 1
    s = connect("127.0.2.%d" % (1 + n[0] % 200))
    s.settimeout(5)
    flood = b"GET /api/v1/me HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer x\r\n\r\n" * 1000
    try:
        while not stop.is_set():
            s.sendall(flood)
    except OSError:
        pass
    s.close()


held = []


def idle_connections():
    for i in range(256):
        try:
            held.append(connect("127.0.3.%d" % (1 + i % 8)))
        except OSError:
            pass
    time.sleep(1)


def guesses(n=[0]):
    n[0] += 1
    s = connect("127.0.4.%d" % (1 + n[0] % 200))
    s.sendall(login("13812345678", "wrong-%d" % n[0]) + login("137%08d" % n[0], "123456"))
    s.settimeout(30)
    s.recv(65536)
    s.close()


threads = [threading.Thread(target=repeat(f), daemon=True)
           for f in [pipelined_unknown_logins] * 4 + [never_reading] * 4 + [idle_connections, guesses]]
for t in threads:
    t.start()
peak = 0
start = time.time()
while time.time() - start < duration:
    time.sleep(1)
    with open("/proc/%d/status" % server.pid) as status:
        rss = next(int(l.split()[1]) for l in status if l.startswith("VmRSS"))
    peak = max(peak, rss)
stop.set()
# The profile of a legitimate client is still answered under the load.
s = socket.create_connection(("127.0.0.1", port))
t0 = time.time()
s.sendall(b"GET /api/v1/me HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
answer = s.recv(65536)
server.terminate()
server.wait()
log.close()
lines = sum(1 for _ in open(os.path.join(data_dir, "server.log"), "rb"))
size = os.path.getsize(os.path.join(data_dir, "server.log"))
print("seconds %.0f  peak RSS %.1f MB  log lines %d (%.1f KB)  profile answered %s in %.1f ms" % (
    duration, peak / 1024, lines, size / 1024, answer[9:12].decode(), (time.time() - t0) * 1000))

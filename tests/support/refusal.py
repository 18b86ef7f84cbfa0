"""A hostile or damaged file given to --convert: refused with status 1 and the message wanted."""
import os, subprocess

def _sanitized(binary):
    return b"libasan" in subprocess.run(["ldd", binary], capture_output=True).stdout

def refusal_problem(binary, file, data, message, limit_kb=None):
    """Writes data to file and converts it; returns what went wrong, or None. A limit makes an
    allocation of the declared picture fail with another message: the address space under
    ulimit, or, where the sanitizer reserves its own, its allocation cap."""
    with open(file, "wb") as f:
        f.write(data)
    command = [binary, "--convert", file, file + ".bmp", "--defaults"]
    env = dict(os.environ)
    if limit_kb and _sanitized(binary):
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":allocator_may_return_null=1:max_allocation_size_mb=%d" % (
            limit_kb // 1024)
    elif limit_kb:
        command = ["bash", "-c", 'ulimit -v %d; exec "$@"' % limit_kb, "_"] + command
    r = subprocess.run(command, capture_output=True, text=True, env=env)
    if r.returncode != 1 or message not in r.stderr:
        return "%s: %d %r (wanted %r)" % (os.path.basename(file), r.returncode, r.stderr.strip(), message)
    return None

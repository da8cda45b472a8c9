// A scripted stand-in for the system browser: follows an authorization URL, signs in (or
// cancels) at the provider's login page and finally loads the loopback redirect.
// Usage: node browser.mjs <url> <login | --cancel>
const [start, who] = process.argv.slice(2);
const cookies = new Map(); // origin -> Map(name -> value)

const cookieHeader = (url) => [...(cookies.get(url.origin) ?? new Map())].map(([k, v]) => `${k}=${v}`).join('; ');
const keepCookies = (url, res) => {
  const jar = cookies.get(url.origin) ?? new Map();
  for (const line of res.headers.getSetCookie()) {
    const [pair] = line.split(';');
    const at = pair.indexOf('=');
    jar.set(pair.slice(0, at).trim(), pair.slice(at + 1).trim());
  }
  cookies.set(url.origin, jar);
};

let url = new URL(start);
let request = { method: 'GET' };
for (let hop = 0; hop < 20; hop += 1) {
  const res = await fetch(url, {
    ...request,
    redirect: 'manual',
    headers: { ...request.headers, cookie: cookieHeader(url) },
  });
  keepCookies(url, res);
  console.error(`[browser] ${request.method} ${url.origin}${url.pathname} -> ${res.status}`);
  if (res.status >= 300 && res.status < 400) {
    url = new URL(res.headers.get('location'), url);
    request = { method: 'GET' };
    continue;
  }
  const body = await res.text();
  const forms = [...body.matchAll(/<form method="post" action="([^"]+)">/g)].map((m) => m[1]);
  if (res.status !== 200 || forms.length === 0) {
    // The loopback redirect answered: the sign-in is over.
    process.exit(res.ok ? 0 : 1);
  }
  const action = forms.find((a) => a.endsWith(who === '--cancel' ? '/abort' : '/login'));
  url = new URL(action, url);
  request = {
    method: 'POST',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams(who === '--cancel' ? {} : { login: who }).toString(),
  };
}
console.error('[browser] too many hops');
process.exit(1);

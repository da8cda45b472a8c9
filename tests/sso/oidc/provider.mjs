// OpenID Connect provider on 127.0.0.1 for the single-sign-on integration test.
// Usage: node provider.mjs <tenant> <client-id>
// Serves the provider under /<tenant> with the endpoints at oauth2/v2.0/{authorize,token},
// a one-field login page for the scripted browser, and prints "LISTENING <port>" once ready.
import crypto from 'node:crypto';
import http from 'node:http';
import Provider from 'oidc-provider';

const [tenant, clientId] = process.argv.slice(2);
if (!tenant || !clientId) {
  console.error('usage: node provider.mjs <tenant> <client-id>');
  process.exit(2);
}
const prefix = `/${tenant}`;
// A fresh signing key per run.
const { privateKey } = crypto.generateKeyPairSync('rsa', { modulusLength: 2048 });
const jwks = { keys: [{ ...privateKey.export({ format: 'jwk' }), use: 'sig', alg: 'RS256' }] };

const server = http.createServer();
server.listen(0, '127.0.0.1', () => {
  const { port } = server.address();
  const provider = new Provider(`http://127.0.0.1:${port}${prefix}`, {
    clients: [{
      client_id: clientId,
      application_type: 'native',
      token_endpoint_auth_method: 'none',
      grant_types: ['authorization_code', 'refresh_token'],
      response_types: ['code'],
      // Native loopback clients may use any port (RFC 8252).
      redirect_uris: ['http://127.0.0.1/'],
    }],
    jwks,
    cookies: { keys: [crypto.randomBytes(32).toString('base64url')] },
    scopes: ['openid', 'profile', 'offline_access', 'User.Read'],
    claims: { openid: ['sub'], profile: ['name'] },
    pkce: { required: () => true, methods: ['S256'] },
    features: { devInteractions: { enabled: false } },
    interactions: { url: (ctx, interaction) => `${prefix}/interaction/${interaction.uid}` },
    routes: { authorization: '/oauth2/v2.0/authorize', token: '/oauth2/v2.0/token' },
    issueRefreshToken: async (ctx, client) => client.grantTypeAllowed('refresh_token'),
    findAccount: async (ctx, id) => ({ accountId: id, claims: async () => ({ sub: id, name: id }) }),
  });
  const callback = provider.callback();

  const log = (...args) => console.error('[provider]', ...args);
  const readForm = (req) => new Promise((resolve, reject) => {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (chunk) => { body += chunk; });
    req.on('end', () => resolve(new URLSearchParams(body)));
    req.on('error', reject);
  });

  const interaction = async (req, res, path) => {
    const [uid, action] = path.split('/');
    const details = await provider.interactionDetails(req, res);
    if (details.uid !== uid) throw new Error('interaction mismatch');
    if (req.method === 'GET' && !action) {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(`<!doctype html><title>Sign in</title>
<form method="post" action="${prefix}/interaction/${uid}/login"><input name="login"><button>Sign in</button></form>
<form method="post" action="${prefix}/interaction/${uid}/abort"><button>Cancel</button></form>`);
      return;
    }
    if (req.method === 'POST' && action === 'login') {
      const login = (await readForm(req)).get('login');
      if (!login) {
        res.writeHead(400).end('login missing');
        return;
      }
      const grant = new provider.Grant({ accountId: login, clientId: details.params.client_id });
      grant.addOIDCScope(details.params.scope);
      const grantId = await grant.save();
      log('signed in', login);
      await provider.interactionFinished(req, res, { login: { accountId: login }, consent: { grantId } },
        { mergeWithLastSubmission: false });
      return;
    }
    if (req.method === 'POST' && action === 'abort') {
      log('sign-in cancelled');
      await provider.interactionFinished(req, res,
        { error: 'access_denied', error_description: 'End-User aborted interaction' },
        { mergeWithLastSubmission: false });
      return;
    }
    res.writeHead(404).end();
  };

  server.on('request', (req, res) => {
    log(req.method, req.url.split('?')[0]);
    if (!req.url.startsWith(`${prefix}/`)) {
      res.writeHead(404).end();
      return;
    }
    const rest = req.url.slice(prefix.length);
    if (rest.startsWith('/interaction/')) {
      interaction(req, res, rest.slice('/interaction/'.length).split('?')[0]).catch((err) => {
        log('interaction failed:', err.message);
        if (!res.headersSent) res.writeHead(500);
        res.end();
      });
      return;
    }
    // Mounted under the tenant: the provider reads the mount path from originalUrl.
    req.originalUrl = req.url;
    req.url = rest;
    callback(req, res);
  });
  provider.on('server_error', (ctx, err) => log('server error:', err.message));
  provider.on('grant.error', (ctx, err) => log('grant error:', err.message));
  console.log(`LISTENING ${port}`);
});

// Checks the AI engine's wire against the providers' published clients.
//
// 1. Runs the engine's tests with the fake provider recording every
//    exchange, then type-checks each request body the engine sent with
//    `satisfies MessageCreateParamsNonStreaming` or
//    `ChatCompletionCreateParamsNonStreaming`, and each reply the fake gave
//    with `satisfies Message`, `ChatCompletion` or the error shapes, under
//    `tsc --noEmit --strict`.
// 2. Points the official clients at the fake on its own: they send requests
//    the engine sent and must read the fake's replies and errors.
//
// usage: node check.mjs <ai_tests> <fake_provider> <folder with node_modules> [--types-only]
//
// With --types-only (another program's captures, such as the tool
// catalogue's) only step 1 runs, on however many exchanges it captured.

import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const typesOnly = process.argv.includes('--types-only');
const [testsProgram, fakeProgram, packages] = process.argv.slice(2).filter((arg) => arg !== '--types-only').map((arg) => path.resolve(arg));
if (!testsProgram || !fakeProgram || !packages) {
    console.error('usage: node check.mjs <ai_tests> <fake_provider> <folder with node_modules>');
    process.exit(2);
}
if (!fs.existsSync(path.join(packages, 'node_modules', 'typescript'))) {
    console.error(`${packages}/node_modules is missing: ./test installs it (scripts/npm-packages)`);
    process.exit(1);
}
const here = path.dirname(fileURLToPath(import.meta.url));
const work = fs.mkdtempSync(path.join(packages, 'run-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// ---- 1. what the engine sent, what the fake answered ------------------------

const captures = path.join(work, 'captures');
const run = spawnSync(testsProgram, [], {
    env: { ...process.env, NOMLET_AI_CAPTURES: captures },
    encoding: 'utf8',
    maxBuffer: 64 * 1024 * 1024,
});
if (run.status !== 0) {
    console.error(run.stdout, run.stderr);
    console.error('the engine tests failed; nothing to check');
    process.exit(1);
}

const records = fs.readdirSync(captures).sort().map((name) => ({
    name,
    ...JSON.parse(fs.readFileSync(path.join(captures, name), 'utf8')),
}));
const count = (kind, part) => records.filter((r) => r.kind === kind && r[part]).length;
const lines = [
    "import type { Message, MessageCreateParamsNonStreaming } from '@anthropic-ai/sdk/resources/messages';",
    "import type { ErrorResponse } from '@anthropic-ai/sdk/resources/shared';",
    "import type { ChatCompletion, ChatCompletionCreateParamsNonStreaming } from 'openai/resources/chat/completions';",
    "import type { ErrorObject } from 'openai/resources/shared';",
    '',
];
const types = {
    messages: { request: 'MessageCreateParamsNonStreaming', reply: 'Message', error: 'ErrorResponse' },
    chat: { request: 'ChatCompletionCreateParamsNonStreaming', reply: 'ChatCompletion', error: '{ error: ErrorObject }' },
};
records.forEach((record, i) => {
    lines.push(`// ${record.name}`);
    for (const part of ['request', 'reply', 'error']) {
        if (record[part])
            lines.push(`export const ${part}${i} = ${JSON.stringify(record[part])} satisfies ${types[record.kind][part]};`);
    }
});
fs.writeFileSync(path.join(work, 'wire.ts'), lines.join('\n') + '\n');
fs.copyFileSync(path.join(here, 'tsconfig.json'), path.join(work, 'tsconfig.json'));
const tsc = spawnSync(process.execPath, [path.join(packages, 'node_modules', 'typescript', 'bin', 'tsc'), '-p', work], {
    encoding: 'utf8',
});
if (tsc.status !== 0) {
    console.error(tsc.stdout, tsc.stderr);
    console.error('captured exchanges that do not match the published client types (see above)');
    process.exit(1);
}
console.log(`types: ${count('messages', 'request')} Messages and ${count('chat', 'request')} chat-completions requests, ` +
            `${count('messages', 'reply') + count('chat', 'reply')} replies and ` +
            `${count('messages', 'error') + count('chat', 'error')} errors match the published client types`);
if (typesOnly) {
    assert.ok(count('messages', 'request') > 0 && count('chat', 'request') > 0, 'no captured requests');
    process.exit(0);
}
assert.ok(count('messages', 'request') > 20 && count('chat', 'request') > 20, 'too few captured requests');

// ---- 2. the official clients against the fake -------------------------------

const require = createRequire(path.join(packages, 'package.json'));
const Anthropic = require('@anthropic-ai/sdk').default;
const OpenAI = require('openai').default;

const fake = spawn(fakeProgram, [], { stdio: ['pipe', 'pipe', 'inherit'] });
const base = await new Promise((resolve, reject) => {
    readline.createInterface({ input: fake.stdout }).once('line', resolve);
    fake.once('exit', () => reject(new Error('the fake provider ended early')));
});
try {
    const sentBy = (kind) => records.find((r) => r.kind === kind && r.request && r.reply).request;

    const claude = new Anthropic({ apiKey: 'sk-ant-fake', baseURL: base, maxRetries: 0 });
    const asked = sentBy('messages');
    const toolUse = await claude.messages.create(asked);
    assert.equal(toolUse.stop_reason, 'tool_use');
    assert.equal(toolUse.content[1].type, 'tool_use');
    assert.deepEqual(toolUse.content[1].input, { yol: '~' });
    const paused = await claude.messages.create(asked);
    assert.equal(paused.stop_reason, 'pause_turn');
    assert.equal(paused.content[1].type, 'web_search_tool_result');
    const done = await claude.messages.create(asked);
    assert.equal(done.content.map((b) => b.text).join(''), 'ab');
    await assert.rejects(claude.messages.create(asked), (error) => {
        assert.equal(error.status, 400);
        assert.equal(error.error.error.message, 'web_search is not enabled');
        return true;
    });

    const compatible = new OpenAI({ apiKey: 'sk-fake', baseURL: `${base}/v1`, maxRetries: 0 });
    const chatAsked = sentBy('chat');
    const calls = await compatible.chat.completions.create(chatAsked);
    assert.equal(calls.choices[0].message.content, null);
    assert.equal(calls.choices[0].message.tool_calls[0].function.arguments, '{"yol":"~"}');
    const answer = await compatible.chat.completions.create(chatAsked);
    assert.equal(answer.choices[0].message.content, 'Masanda iki dosya var.');
    await assert.rejects(compatible.chat.completions.create(chatAsked), (error) => {
        assert.equal(error.status, 404);
        assert.equal(error.error.message, "model 'yok' not found");
        return true;
    });
    console.log('clients: the official Messages and chat-completions clients read the fake\'s replies and errors');
} finally {
    fake.stdin.end();
}

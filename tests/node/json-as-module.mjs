// SPDX-FileCopyrightText: the linearsearch authors
// SPDX-License-Identifier: MIT
//
// A module load hook: a .json file imported without an import attribute, as
// GitHub's workflow parser imports its schema, which Node.js refuses, loads
// as a module whose default export is the parsed JSON.

import { readFile } from "node:fs/promises";

export async function load(url, context, nextLoad) {
  if (!url.endsWith(".json")) return nextLoad(url, context);
  const text = await readFile(new URL(url), "utf8");
  return {
    format: "module",
    source: `export default ${JSON.stringify(JSON.parse(text))};`,
    shortCircuit: true,
  };
}

// SPDX-FileCopyrightText: the linearsearch authors
// SPDX-License-Identifier: MIT
//
// The checks that CI runs with Node.js, with the packages that
// package-lock.json pins (npm ci):
//
//   node check.mjs workflows FILE...
//       parses each GitHub Actions workflow with GitHub's own parser and
//       converts it as GitHub does; fails on any error either reports.
//   node check.mjs sbom FILE...
//       validates each CycloneDX bill of materials against its schema,
//       strictly, and checks each component's notice: the package it
//       describes holds, for each component built into it, the copyright
//       file of the Debian package that supplied it as the notice of that
//       package's source package; for one required at run time, whose own
//       package carries its notice, none; and no notice without its
//       component.

import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { register } from "node:module";

register("./json-as-module.mjs", import.meta.url);

const [command, ...files] = process.argv.slice(2);
const failures = new Set();
const fail = (file, message) => {
  console.error(`${file}: ${message}`);
  failures.add(file);
};

async function checkWorkflows() {
  const parser = await import("@actions/workflow-parser");
  for (const file of files) {
    const content = readFileSync(file, "utf8");
    const parsed = parser.parseWorkflow({ name: file, content }, new parser.NoOperationTraceWriter());
    const errors = parsed.context.errors.getErrors().map((error) => error.message);
    if (parsed.value && errors.length === 0) {
      const converted = await parser.convertWorkflowTemplate(parsed.context, parsed.value);
      errors.push(...(converted.errors ?? []).map((error) => error.Message));
    }
    if (!parsed.value && errors.length === 0) errors.push("nothing parsed");
    errors.forEach((message) => fail(file, message));
    if (!failures.has(file)) console.log(`${file}: valid`);
  }
}

const sha256 = (data) => createHash("sha256").update(data).digest("hex");
const property = (component, name) =>
  component.properties?.find((p) => p.name === `linearsearch:${name}`)?.value;

async function checkBoms() {
  const { Validation } = await import("@cyclonedx/cyclonedx-library");
  const validator = new Validation.JsonStrictValidator("1.6");
  for (const file of files) {
    const text = readFileSync(file, "utf8");
    const error = await validator.validate(text);
    if (error !== null) {
      fail(file, `not valid CycloneDX 1.6: ${JSON.stringify(error)}`);
      continue;
    }
    const bom = JSON.parse(text);
    const fileHashes = new Map(
      bom.components.filter((c) => c.type === "file").map((c) => [c.name, c.hashes[0].content]),
    );
    const windows = [...fileHashes.keys()].some((name) => name.endsWith(".exe"));
    const libraries = bom.components.filter((c) => c.type === "library");
    for (const library of libraries) {
      const debianPackage = property(library, "debian-package");
      const linking = property(library, "linking");
      if (linking === "linked dynamically, required at run time") {
        if ([...fileHashes.keys()].some((name) => name.includes(`/notices/${library.name}`)))
          fail(file, `${library.name}: a notice in the package, which requires it at run time`);
        continue;
      }
      if (linking !== "linked in statically") {
        fail(file, `${library.name}: neither linked in statically nor required at run time`);
        continue;
      }
      // The notice is the package's copyright file, with CRLF line ends in
      // the Windows package.
      let copyright = readFileSync(`/usr/share/doc/${debianPackage}/copyright`, "utf8");
      if (windows) copyright = copyright.replaceAll("\n", "\r\n");
      const source = property(library, "debian-source-package");
      const notice = [...fileHashes.keys()].find((name) => name.endsWith(`/notices/${source}.txt`));
      if (!notice) fail(file, `${library.name}: no notice in the package`);
      else if (fileHashes.get(notice) !== sha256(copyright))
        fail(file, `${library.name}: the notice is not ${debianPackage}'s copyright file`);
    }
    for (const name of fileHashes.keys()) {
      const notice = name.match(/\/notices\/(.*)\.txt$/)?.[1];
      if (notice && !/^(L?GPL)-/.test(notice) &&
          !libraries.some((l) => property(l, "debian-source-package") === notice))
        fail(file, `the notice ${name} has no component`);
    }
    if (!failures.has(file)) console.log(`${file}: valid, ${libraries.length} runtime components`);
  }
}

if (command === "workflows") await checkWorkflows();
else if (command === "sbom") await checkBoms();
else {
  console.error("usage: node check.mjs workflows|sbom FILE...");
  process.exit(2);
}
process.exit(failures.size > 0 ? 1 : 0);

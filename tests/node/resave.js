// Saves a file again as the app world's tools do, or reads it as they do:
//   node resave.js pbxproj FILE        the xcode package parses and writes it, as Xcode-like tools and config plugins do
//   node resave.js plist FILE          the plist package parses and builds it again: comments and indentation go
//   node resave.js pbxproj-json FILE   prints the objects the xcode package reads, failing on what it cannot read
//   node resave.js plist-json FILE     prints what the plist package reads
//   node resave.js json FILE           parses and writes it with two spaces, as Expo's tools write app.json
const fs = require('fs');
const [what, file] = process.argv.slice(2);
if (what === 'pbxproj' || what === 'pbxproj-json') {
  const project = require('xcode').project(file);
  project.parseSync();
  if (what === 'pbxproj')
    fs.writeFileSync(file, project.writeSync());
  else
    process.stdout.write(JSON.stringify(project.hash.project.objects));
} else if (what === 'plist' || what === 'plist-json') {
  const plist = require('plist');
  const parsed = plist.parse(fs.readFileSync(file, 'utf8'));
  if (what === 'plist')
    fs.writeFileSync(file, plist.build(parsed) + '\n');
  else
    process.stdout.write(JSON.stringify(parsed));
} else if (what === 'json') {
  fs.writeFileSync(file, JSON.stringify(JSON.parse(fs.readFileSync(file, 'utf8')), null, 2) + '\n');
} else {
  process.exit(2);
}

// The processes below this one (the browser and its helpers), read from /proc.
import { readdirSync, readFileSync } from 'node:fs';

// The sum of `measure(pid, statFields)` over every process below this one, at any depth;
// statFields are /proc/PID/stat's fields after the name, the state first.
export function sumBelow(measure) {
  const parents = new Map();
  const values = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      values.set(Number(name), measure(name, fields));
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  for (const [pid, value] of values) {
    for (let at = parents.get(pid); at; at = parents.get(at)) {
      if (at === process.pid) {
        total += value;
        break;
      }
    }
  }
  return total;
}

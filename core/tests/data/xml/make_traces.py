#!/usr/bin/python3
"""Reference event traces of the XML documents in this folder, made with Python's pyexpat.

Adjacent character data is one node, as in the reader, so the traces do not depend on where Expat
splits a run of text (which changes with the Expat version and the size of the blocks fed); a run
still open when the parser fails comes before the error. Each document is fed in blocks of 1024 bytes, the last
block (shorter, possibly empty) marked final. For every *.xml this writes *.trace: one line per
node in the form the reader test prints, and for an ill-formed document a last line with the error
position. The long documents are written first, from the recipes below.

Run with Debian's interpreter from this folder:  /usr/bin/python3 make_traces.py
"""

import glob
import os
import platform
import pyexpat

BLOCK = 1024


def long_tokens():
    return ('<?xml version="1.0"?>\n<r>'
            + '<!--' + 'c' * 3000 + '-->'
            + '<' + 'n' * 1500 + ' attr="' + 'v' * 2000 + '">' + 'text ' * 1000 + '</' + 'n' * 1500 + '>'
            + '<![CDATA[' + 'd' * 2500 + ']]>'
            + '<?pi ' + 'p' * 1500 + '?>'
            + '</r>\n').encode()


def many_lines():
    items = ''.join('<item id="%d">value &amp; more %d</item>\n' % (i, i) for i in range(200))
    return ('<list>\n' + items + '</list>\n').encode()


def exact_blocks(blocks):
    head, tail = '<r>', '</r>'
    return (head + 'x' * (blocks * BLOCK - len(head) - len(tail)) + tail).encode()


GENERATED = {
    'long_tokens.xml': long_tokens,
    'many_lines.xml': many_lines,
    'exact_one_block.xml': lambda: exact_blocks(1),
    'exact_two_blocks.xml': lambda: exact_blocks(2),
    'truncated_long.xml': lambda: many_lines()[:3000],
}


def quote(text):
    data = text.encode('utf-8')
    out = bytearray()
    for byte in data:
        if byte in (0x5c, 0x22):
            out += b'\\' + bytes([byte])
        elif byte == 0x0a:
            out += b'\\n'
        elif byte == 0x0d:
            out += b'\\r'
        elif byte == 0x09:
            out += b'\\t'
        elif byte < 0x20 or byte == 0x7f:
            out += b'\\x%02x' % byte
        else:
            out.append(byte)
    return '"' + out.decode('utf-8') + '"'


def trace(document):
    lines = []
    depth = 0
    run = []

    def flush():
        if run:
            text = ''.join(run)
            kind = 'whitespace' if all(c in ' \t\r\n' for c in text) else 'text'
            lines.append('%s %d %s' % (kind, depth, quote(text)))
            run.clear()

    parser = pyexpat.ParserCreate(None, '|')
    parser.ordered_attributes = True

    def split(name):
        namespace, separator, local = name.partition('|')
        return (namespace, local) if separator else ('', name)

    def start(name, attributes):
        nonlocal depth
        flush()
        depth += 1
        namespace, local = split(name)
        pairs = ' '.join('%s=%s' % (quote(attributes[i]), quote(attributes[i + 1]))
                         for i in range(0, len(attributes), 2))
        lines.append('element %d %s ns=%s [%s]' % (depth, quote(local), quote(namespace), pairs))

    def end(name):
        nonlocal depth
        flush()
        depth -= 1
        namespace, local = split(name)
        lines.append('end_element %d %s ns=%s' % (depth, quote(local), quote(namespace)))

    def characters(text):
        run.append(text)

    def comment(text):
        flush()
        lines.append('comment %d %s' % (depth, quote(text)))

    def instruction(target, data):
        flush()
        lines.append('processing_instruction %d %s %s' % (depth, quote(target), quote(data)))

    def declaration(version, encoding, standalone):
        flush()
        text = 'version="%s"' % version if version else ''
        if encoding:
            text += (' ' if text else '') + 'encoding="%s"' % encoding
        lines.append('xml_declaration %d %s' % (depth, quote(text)))

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = characters
    parser.CommentHandler = comment
    parser.ProcessingInstructionHandler = instruction
    parser.XmlDeclHandler = declaration
    parser.StartNamespaceDeclHandler = lambda prefix, uri: None
    parser.EndNamespaceDeclHandler = lambda prefix: None

    position = 0
    try:
        while True:
            block = document[position:position + BLOCK]
            position += len(block)
            final = len(block) < BLOCK
            parser.Parse(block, final)
            if final:
                break
    except pyexpat.ExpatError as error:
        flush()
        lines.append('parse_error line %d column %d' % (error.lineno, error.offset))
    return lines


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, make in GENERATED.items():
        with open(os.path.join(folder, name), 'wb') as file:
            file.write(make())
    header = '# pyexpat of Python %s over %s, written by make_traces.py\n' % (
        platform.python_version(), pyexpat.EXPAT_VERSION)
    for path in sorted(glob.glob(os.path.join(folder, '*.xml'))):
        with open(path, 'rb') as file:
            document = file.read()
        with open(path[:-len('.xml')] + '.trace', 'w', encoding='utf-8', newline='\n') as file:
            file.write(header)
            for line in trace(document):
                file.write(line + '\n')


if __name__ == '__main__':
    main()

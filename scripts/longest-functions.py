#!/usr/bin/env python3
"""The longest functions of the C++ sources at a revision, in lines from the line where the body
opens to its closing brace (a lambda or a block inside a function counts with it).

Usage: scripts/longest-functions.py REV FOLDER... (TOP=N for more than 12 lines of output)
A reading of the sources, not a compiler's: comments and literals are set aside, and a body is a
brace after a closing parenthesis that is not an if, for, while, switch or catch."""
import re, sys, subprocess
def strip(src):
    # remove comments and strings, keep newlines
    out=[];i=0;n=len(src)
    while i<n:
        c=src[i]
        if src.startswith('//',i):
            j=src.find('\n',i); j=n if j<0 else j; i=j; continue
        if src.startswith('/*',i):
            j=src.find('*/',i+2); j=n if j<0 else j+2; out.append('\n'*src.count('\n',i,j)); i=j; continue
        if c=='"' or c=="'":
            if c=='"' and i>0 and src[i-1]=='R':
                m=re.match(r'R"([^(]*)\(',src[i-1:])
                if m:
                    end=')'+m.group(1)+'"'; j=src.find(end,i); j=n if j<0 else j+len(end); out.append('""'+'\n'*src.count('\n',i,j)); i=j; continue
            j=i+1
            while j<n and src[j]!=c:
                if src[j]=='\\': j+=1
                j+=1
            out.append(c+c); i=j+1; continue
        out.append(c); i+=1
    return ''.join(out)
def functions(path, text):
    s=strip(text); res=[]
    depth=0; stack=[]
    i=0
    for m in re.finditer(r'[{}]',s):
        if m.group()=='{':
            # look back for ')' [qualifiers] before '{' => function body
            before=s[:m.start()].rstrip()
            before2=re.sub(r'(\s*(const|override|final|noexcept|mutable|->\s*[\w:<>,\s\*&]+))*$','',before)
            is_fn = before2.endswith(')') and not re.search(r'\b(if|for|while|switch|catch)\s*\([^;{}]*\)$', before2[-200:])
            name=None
            if is_fn:
                # find matching '(' 
                d=0;k=len(before2)-1
                while k>=0:
                    if before2[k]==')': d+=1
                    elif before2[k]=='(':
                        d-=1
                        if d==0: break
                    k-=1
                mm=re.search(r'([~\w:]+)\s*$',before2[:k])
                name=mm.group(1) if mm else None
                if name in (None,'if','for','while','switch','return','catch') or (stack and stack[-1][0] is not None and stack[-1][0]!='class'):
                    # nested lambda or inner block inside function: not a separate function
                    name=None
            stack.append((name, s.count('\n',0,m.start())+1))
        else:
            if not stack: continue
            name,line=stack.pop()
            if name:
                end=s.count('\n',0,m.start())+1
                res.append((end-line+1,name,path,line))
    return res
if __name__=='__main__':
    rev=sys.argv[1]; paths=sys.argv[2:]
    files=subprocess.run(['git','ls-tree','-r','--name-only',rev]+paths,capture_output=True,text=True).stdout.split()
    allf=[]
    for f in files:
        if not f.endswith(('.cpp','.h')): continue
        t=subprocess.run(['git','show',f'{rev}:{f}'],capture_output=True,text=True).stdout
        allf+=functions(f,t)
    allf.sort(reverse=True)
    for n,name,f,line in allf[:int(__import__('os').environ.get('TOP','12'))]: print(f'{n:4d} {name} ({f}:{line})')
